/*
 * Checks that creating a TTestForm reads its text description into a live form: the good
 * description builds five controls in order, fills the form's fields with them and binds the click
 * handler to a method of the form. Tests replace the shared static TTestForm::Description() with
 * altered text built by LineOf and Replaced. They then create the form through the harness's
 * application, or feed the text straight to a FormReader. Each faulty description must throw
 * EFormReadError naming the line of the fault, and must leave no form, main form, live window,
 * control or filled field behind. Property and handler names match regardless of case.
 */
#include "ui/form_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "app_harness.h"
#include "test_form.h"
#include "ui/form_read_error.h"

namespace ui {
namespace {

using testing_support::AppHarness;
using testing_support::DashboardDescription;
using testing_support::TTestForm;

// Each test starts from the good description and leaves it so.
class FormReaderTest : public ::testing::Test {
 protected:
  // Description() is shared by every test in the process, so a test that replaces it would
  // otherwise leave the next test reading altered text.
  void TearDown() override { TTestForm::Description() = DashboardDescription(); }

  // Gives each test an application and a headless window platform whose window states the
  // assertions can read.
  AppHarness harness_;
};

// The 1-based line of the first line of `text` that contains `fragment`.
int LineOf(const std::string& text, const std::string& fragment) {
  // Counts the newlines before the first match and adds one; a fragment starting on the third line
  // has two newlines before it, so the result is 3. A missing fragment is recorded as a test
  // failure naming it.
  const std::size_t at = text.find(fragment);
  EXPECT_NE(at, std::string::npos) << fragment;
  return 1 + static_cast<int>(std::count(text.begin(), text.begin() + at, '\n'));
}

// Works on a copy and swaps only the first match, so a fragment found twice, such as "Stretch =
// True", changes only where it first occurs; a missing fragment is recorded as a failure.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return text.replace(at, from.size(), to);
}

TEST_F(FormReaderTest, GoodDescriptionBuildsEveryFieldAndBindsTheHandler) {
  TTestForm* form = nullptr;
  harness_.app->CreateForm(form);
  ASSERT_NE(form, nullptr);
  // CreateForm fills the reference it is given, and the first form created becomes the
  // application's main form.
  EXPECT_EQ(harness_.app->MainForm(), form);

  EXPECT_EQ(form->Name(), "Form2");
  EXPECT_EQ(form->Caption(), "Form2");
  EXPECT_EQ(form->ClientWidth(), 728);
  EXPECT_EQ(form->ClientHeight(), 592);
  EXPECT_EQ(form->Color(), graphics::Rgb(240, 240, 240));
  EXPECT_EQ(form->FontName(), "Tahoma");
  EXPECT_EQ(form->FontHeight(), -11);
  // The caption read from the description also reaches the platform window, as its title.
  EXPECT_EQ(harness_.headless().WindowState(form->Window()->Id()).title, "Form2");

  // Every field holds the control of its name, and the form holds them in order.
  ASSERT_EQ(form->Controls().size(), 5u);
  // Pairs each field with the name its control must carry; the index is the control's place in
  // Controls(), and each control's Host() must be the form.
  const TControl* in_order[] = {form->Image2, form->Image1, form->Image3, form->BitBtn1,
                                form->spin};
  const char* names[] = {"Image2", "Image1", "Image3", "BitBtn1", "spin"};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(form->Controls()[i].get(), in_order[i]) << names[i];
    EXPECT_EQ(form->Controls()[i]->Name(), names[i]);
    EXPECT_EQ(form->Controls()[i]->Host(), form);
  }

  EXPECT_EQ(form->Image2->BoundsRect(), graphics::Rect::FromSize(607, 96, 108, 385));
  EXPECT_TRUE(form->Image2->Stretch());
  ASSERT_FALSE(form->Image2->Picture->Empty());
  // Image2 and Image1 get graphics decoded from picture data in the description; widths of 1 and 2
  // tell them apart, and Image1's graphic must come out as a TPngImage.
  EXPECT_EQ(form->Image2->Picture->Graphic()->Width(), 1);
  ASSERT_FALSE(form->Image1->Picture->Empty());
  EXPECT_EQ(form->Image1->Picture->Graphic()->Width(), 2);
  EXPECT_EQ(form->Image1->Picture->Graphic()->ClassName(), "TPngImage");
  // Image3 has no picture, so it stays empty while its Stretch is still set.
  EXPECT_TRUE(form->Image3->Picture->Empty());
  EXPECT_TRUE(form->Image3->Stretch());

  EXPECT_EQ(form->BitBtn1->Caption(), "BitBtn1");
  EXPECT_EQ(form->BitBtn1->TabOrder(), 0);
  EXPECT_EQ(form->spin->TabOrder(), 1);
  EXPECT_EQ(form->spin->Text(), "0");
  EXPECT_EQ(form->spin->MinValue(), 0);
  EXPECT_EQ(form->spin->MaxValue(), 0);
  EXPECT_EQ(form->spin->BoundsRect(), graphics::Rect::FromSize(528, 520, 121, 22));

  // OnClick = BitBtn1Click reaches the form's method with the button as sender.
  form->BitBtn1->Click();
  ASSERT_EQ(form->senders.size(), 1u);
  EXPECT_EQ(form->senders[0], form->BitBtn1);
}

TEST_F(FormReaderTest, PropertiesLeftOutKeepTheirDefaults) {
  // All five objects stay in the text, since a field without its control fails the load; only
  // their properties are left out.
  TTestForm::Description() =
      "object Form2: TTestForm\n"
      "  object Image2: TImage\n  end\n"
      "  object Image1: TImage\n  end\n"
      "  object Image3: TImage\n  end\n"
      "  object BitBtn1: TBitBtn\n  end\n"
      "  object spin: TSpinEdit\n  end\n"
      "end\n";
  TTestForm* form = nullptr;
  harness_.app->CreateForm(form);
  // The same colour and font the good test expects, so here they can only come from the form's
  // defaults.
  EXPECT_EQ(form->Color(), graphics::Rgb(240, 240, 240));
  EXPECT_EQ(form->FontName(), "Tahoma");
  EXPECT_EQ(form->FontHeight(), -11);
  EXPECT_EQ(form->PixelsPerInch(), 96);
  EXPECT_FALSE(form->Image1->Stretch());
  EXPECT_TRUE(form->Image1->Picture->Empty());
  EXPECT_EQ(form->spin->Increment(), 1);
  EXPECT_TRUE(form->spin->EditorEnabled());
  // With no OnClick line the button's handler stays empty, which converts to false.
  EXPECT_FALSE(static_cast<bool>(form->BitBtn1->OnClick()));
}

// Each case pairs a faulty text with the line the error must name, both derived from the good text
// so the cases follow it if the description changes; +1 marks a line inserted after the one named.
TEST_F(FormReaderTest, EachFaultFailsTheWholeLoadWithItsLine) {
  const std::string good = DashboardDescription();
  const std::string end_of_spin = "    Value = 0\n  end\n";
  const struct {
    const char* name;
    std::string text;
    // For a control holding another, the nested object lands on the line just before where
    // BitBtn1's object began, hence minus one; for a field without its control, the form's closing
    // end moves up to where spin began.
    int line;
  } cases[] = {
      {"unknown class", Replaced(good, "Image3: TImage", "Image3: TPaintBox"),
       LineOf(good, "Image3: TImage")},
      {"unknown property of a control",
       Replaced(good, "    Caption = 'BitBtn1'\n", "    Caption = 'BitBtn1'\n    Glyph = 1\n"),
       LineOf(good, "Caption = 'BitBtn1'") + 1},
      {"unknown property of the form",
       Replaced(good, "  Caption = 'Form2'\n", "  Caption = 'Form2'\n  Menu = MainMenu1\n"),
       LineOf(good, "Caption = 'Form2'") + 1},
      {"integer where a string belongs", Replaced(good, "Caption = 'BitBtn1'", "Caption = 1"),
       LineOf(good, "Caption = 'BitBtn1'")},
      {"string where an integer belongs", Replaced(good, "TabOrder = 0", "TabOrder = 'zero'"),
       LineOf(good, "TabOrder = 0")},
      {"not a boolean", Replaced(good, "OldCreateOrder = False", "OldCreateOrder = Maybe"),
       LineOf(good, "OldCreateOrder")},
      {"negative width", Replaced(good, "Width = 145", "Width = -145"),
       LineOf(good, "Width = 145")},
      {"unknown colour", Replaced(good, "Color = clBtnFace", "Color = clMauve"),
       LineOf(good, "Color = clBtnFace")},
      {"unsupported font style", Replaced(good, "Font.Style = []", "Font.Style = [fsBold]"),
       LineOf(good, "Font.Style")},
      {"unknown field", Replaced(good, "object Image3: TImage", "object Image4: TImage"),
       LineOf(good, "object Image3")},
      {"field of another class", Replaced(good, "object Image3: TImage", "object Image3: TBitBtn"),
       LineOf(good, "object Image3")},
      {"unknown handler", Replaced(good, "OnClick = BitBtn1Click", "OnClick = BitBtn1Clicked"),
       LineOf(good, "OnClick")},
      {"handler given as a string",
       Replaced(good, "OnClick = BitBtn1Click", "OnClick = 'BitBtn1Click'"),
       LineOf(good, "OnClick")},
      {"picture that doesn't read",
       Replaced(good, "    Height = 89\n",
                "    Height = 89\n    Picture.Data = {0954506E67496D616765}\n"),
       LineOf(good, "Height = 89") + 1},
      {"picture of an unknown kind",
       Replaced(good, "    Height = 89\n", "    Height = 89\n    Picture.Data = {03424D50}\n"),
       LineOf(good, "Height = 89") + 1},
      {"two controls of one name", Replaced(good, "object Image1: TImage", "object Image2: TImage"),
       LineOf(good, "object Image1")},
      {"a control holding another",
       Replaced(good, "    Stretch = True\n  end\n  object BitBtn1",
                "    Stretch = True\n    object Inner: TImage\n    end\n  end\n  object BitBtn1"),
       LineOf(good, "object BitBtn1") - 1},
      {"a control without its field",
       Replaced(good, "  object spin: TSpinEdit\n", "  object spin_: TSpinEdit\n"),
       LineOf(good, "object spin")},
      {"a field without its control",
       good.substr(0, good.find("  object spin: TSpinEdit\n")) + "end\n",
       LineOf(good, "object spin")},
      {"description of another class", Replaced(good, "Form2: TTestForm", "Form2: TForm3"), 1},
      {"unterminated string", Replaced(good, "Caption = 'BitBtn1'", "Caption = 'BitBtn1"),
       LineOf(good, "Caption = 'BitBtn1'")},
      {"missing end", good.substr(0, good.size() - 4), LineOf(good, end_of_spin) + 2},
      {"garbage after the end", good + "garbage\n", LineOf(good, end_of_spin) + 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh harness for each case, so the windows checked below are only those this case made.
    AppHarness harness;
    TTestForm::Description() = c.text;
    TTestForm stand_in(*harness.app);
    TTestForm* form = &stand_in;  // anything but null, to see it emptied
    try {
      harness.app->CreateForm(form);
      ADD_FAILURE() << "no failure";
    } catch (const EFormReadError& e) {
      // The message is printed on a mismatch to show what the reader objected to.
      EXPECT_EQ(e.Line(), c.line) << e.Message();
    }
    // All or nothing: no form, no window, no main form, and the reference is empty again.
    EXPECT_EQ(form, nullptr);
    EXPECT_EQ(harness.app->MainForm(), nullptr);
    EXPECT_TRUE(harness.app->Forms().empty());
    // Windows made during a failed load may still be listed by the platform, but each one must be
    // destroyed.
    for (platform::WindowId id : harness.headless().WindowIds()) {
      EXPECT_TRUE(harness.headless().WindowState(id).destroyed);
    }
  }
}

// Drives a FormReader directly, so the rollback checked here is the reader's own and not
// CreateForm's.
TEST_F(FormReaderTest, AFaultLeavesTheFormWithoutControlsAndItsFieldsEmpty) {
  TTestForm form(*harness_.app);
  const FormClassInfo& info = TTestForm::ClassInfo();
  FormReader reader(form, info, ClassRegistry::Standard());
  // Everything is fine up to the handler's name.
  EXPECT_THROW(
      reader.Read(Replaced(DashboardDescription(), "OnClick = BitBtn1Click", "OnClick = Nothing")),
      EFormReadError);
  // By the handler line the controls were built and their fields filled, so the reader must remove
  // them again.
  EXPECT_TRUE(form.Controls().empty());
  EXPECT_EQ(form.Image2, nullptr);
  EXPECT_EQ(form.Image1, nullptr);
  EXPECT_EQ(form.BitBtn1, nullptr);
}

TEST_F(FormReaderTest, NamesCompareWithoutRegardToCase) {
  // Only the first Stretch = True, Image2's, is altered, and the handler line changes case on both
  // sides of the equals sign.
  TTestForm::Description() =
      Replaced(Replaced(DashboardDescription(), "Stretch = True", "STRETCH = true"),
               "OnClick = BitBtn1Click", "onclick = bitbtn1click");
  TTestForm* form = nullptr;
  harness_.app->CreateForm(form);
  EXPECT_TRUE(form->Image2->Stretch());
  form->BitBtn1->Click();
  EXPECT_EQ(form->senders.size(), 1u);
}

}  // namespace
}  // namespace ui
