// The main window as a screen reader finds and uses it: its tree, the button's action
// with the apply rule behind it, and the failure box that a failed load opens.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app_fixture.h"
#include "ui/accessible_control.h"
#include "ui/accessible_form.h"
#include "ui/message_box.h"

namespace {

using platform::AccessibleEvent;
using platform::AccessibleObject;
using platform::AccessibleRole;
namespace state = platform::accessible_state;
using EventType = AccessibleEvent::Type;

class AccessibleMainWindowTest : public MainWindowTest {
 protected:
  AccessibleObject& Root() { return Form2->Accessible(); }
  AccessibleObject& Of(const ui::TControl* control) {
    AccessibleObject* object = Form2->Accessible().ObjectOf(control);
    if (object == nullptr) throw std::logic_error("the control has no object in the tree");
    return *object;
  }
  platform::WindowId Id() const { return Form2->Window()->Id(); }
  const std::vector<AccessibleEvent>& Events(platform::WindowId window) {
    return platform_->WindowState(window).accessible_events;
  }
  static std::vector<AccessibleEvent> OfType(const std::vector<AccessibleEvent>& events,
                                             EventType type, std::size_t from = 0) {
    std::vector<AccessibleEvent> found;
    for (std::size_t i = from; i < events.size(); ++i) {
      if (events[i].type == type) found.push_back(events[i]);
    }
    return found;
  }
  // Runs the application until nothing is left to do.
  void Run() {
    platform_->SetQuitWhenIdle(true);
    application_->Run();
  }
};

TEST_F(AccessibleMainWindowTest, TheWindowAndItsControlsAsAScreenReaderFindsThem) {
  EXPECT_EQ(platform_->ApplicationName(), "dashboard");
  EXPECT_EQ(platform_->WindowState(Id()).accessible_root, &Root());
  EXPECT_EQ(Root().Role(), AccessibleRole::kFrame);
  EXPECT_EQ(Root().Name(), "Form2");
  struct Row {
    const ui::TControl* control;
    AccessibleRole role;
    const char* name;
    bool visible;
  };
  const Row rows[] = {
      {Form2->Image2, AccessibleRole::kImage, "Automation modes", true},
      {Form2->Image1, AccessibleRole::kImage, "Scene", true},
      // Empty until a picture is loaded.
      {Form2->Image3, AccessibleRole::kImage, "Vehicle ahead", false},
      {Form2->BitBtn1, AccessibleRole::kPushButton, "BitBtn1", true},
      {Form2->spin, AccessibleRole::kSpinButton, "Number", true},
  };
  ASSERT_EQ(Root().ChildCount(), 5);
  for (int i = 0; i < 5; ++i) {
    const Row& row = rows[i];
    SCOPED_TRACE(row.name);
    AccessibleObject* object = Root().Child(i);
    ASSERT_EQ(object, &Of(row.control));
    EXPECT_EQ(object->Role(), row.role);
    EXPECT_EQ(object->Name(), row.name);
    EXPECT_EQ((object->States() & state::kVisible) != 0, row.visible);
    // Every picture says in words what it shows.
    if (row.role == AccessibleRole::kImage) {
      EXPECT_GE(object->Description().size(), 20u);
    }
  }
  const std::optional<platform::AccessibleValue> value = Of(Form2->spin).Value();
  ASSERT_TRUE(value.has_value());
  EXPECT_EQ(value->current, 0);
  EXPECT_EQ(value->minimum, -2147483648.0);  // the field's bounds are equal: none
  EXPECT_EQ(value->maximum, 2147483647.0);
  EXPECT_EQ(value->step, 1);
  EXPECT_EQ(Of(Form2->spin).Text(), std::optional<std::string>("0"));
}

class AccessibleDensityTest : public AccessibleMainWindowTest,
                              public ::testing::WithParamInterface<int> {
 protected:
  void Configure(platform::HeadlessPlatform& p) override { p.SetPixelsPerInch(GetParam()); }
};

TEST_P(AccessibleDensityTest, ThePicturesLieWhereTheWindowShowsThem) {
  struct Row {
    const ui::TControl* control;
    graphics::Rect at96, at144;
  };
  const Row rows[] = {
      {Form2->Image2, graphics::Rect::FromSize(607, 96, 108, 385),
       graphics::Rect::FromSize(911, 144, 162, 578)},
      {Form2->Image1, graphics::Rect::FromSize(40, 96, 569, 385),
       graphics::Rect::FromSize(60, 144, 854, 578)},
      {Form2->Image3, graphics::Rect::FromSize(264, 96, 145, 89),
       graphics::Rect::FromSize(396, 144, 218, 134)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.control->Name());
    const platform::AccessibleRect r = Of(row.control).Bounds();
    EXPECT_EQ(graphics::Rect::FromSize(r.x, r.y, r.width, r.height),
              GetParam() == 96 ? row.at96 : row.at144);
  }
}

INSTANTIATE_TEST_SUITE_P(Densities, AccessibleDensityTest, ::testing::Values(96, 144));

TEST_F(AccessibleMainWindowTest, SettingOneAndPressingTheButtonShowsTheVehicle) {
  PutPicture(DASHBOARD_YELLOWCAR);
  Form2->Show();
  AccessibleObject& spin = Of(Form2->spin);
  AccessibleObject& button = Of(Form2->BitBtn1);
  ASSERT_TRUE(spin.SetValue(1));
  EXPECT_EQ(Form2->spin->Text(), "1");
  // Announced at once, before any pass of the loop.
  EXPECT_EQ(OfType(Events(Id()), EventType::kValueChanged).size(), 1u);
  platform_->PushAccessibleAction(Id(), &button, 0);
  Run();
  EXPECT_EQ(variable, 1);
  ASSERT_FALSE(Form2->Image3->Picture->Empty());
  EXPECT_EQ(application_->ModalForm(), nullptr);
  // The first activation put the focus on the button; the vehicle's box became visible.
  const auto focus = OfType(Events(Id()), EventType::kFocusChanged);
  ASSERT_EQ(focus.size(), 1u);
  EXPECT_EQ(focus[0].object, &button);
  const auto states = OfType(Events(Id()), EventType::kStatesChanged);
  EXPECT_TRUE(std::any_of(states.begin(), states.end(), [&](const AccessibleEvent& e) {
    return e.object == &Of(Form2->Image3) && (e.states & state::kShowing) != 0;
  }));
  EXPECT_NE(Of(Form2->Image3).States() & state::kShowing, 0u);
}

TEST_F(AccessibleMainWindowTest, TabMovesTheFocusAndArrowsStepTheNumber) {
  Form2->Show();
  platform_->PushKey(platform::Key::kTab);
  platform_->PushKey(platform::Key::kUp);
  Run();
  const auto focus = OfType(Events(Id()), EventType::kFocusChanged);
  ASSERT_EQ(focus.size(), 2u);
  EXPECT_EQ(focus[0].object, &Of(Form2->BitBtn1));
  EXPECT_EQ(focus[1].object, &Of(Form2->spin));
  const auto values = OfType(Events(Id()), EventType::kValueChanged);
  ASSERT_EQ(values.size(), 1u);
  EXPECT_EQ(values[0].object, &Of(Form2->spin));
  EXPECT_EQ(Of(Form2->spin).Value()->current, 1);
}

TEST_F(AccessibleMainWindowTest, AFailedLoadOpensAnAlertThatOkClosesAndTheFocusReturns) {
  // No picture in the current directory: the load fails.
  Form2->Show();
  AccessibleObject& button = Of(Form2->BitBtn1);
  ASSERT_TRUE(Of(Form2->spin).SetValue(1));

  struct Seen {
    platform::WindowId window = 0;
    AccessibleRole role = AccessibleRole::kFrame;
    std::string name, description, label, ok_name;
    std::uint32_t states = 0, form_states = 0;
    std::vector<AccessibleEvent> events;
    AccessibleObject* ok = nullptr;
    bool field_changed = true;
  };
  std::optional<Seen> seen;
  // While the box is open, a tool reads it and presses OK through its action.
  application_->StartTimer(50, 0, [&] {
    ui::MessageBox* box = dynamic_cast<ui::MessageBox*>(application_->ModalForm());
    ASSERT_NE(box, nullptr);
    Seen s;
    s.window = box->Window()->Id();
    AccessibleObject* root = platform_->WindowState(s.window).accessible_root;
    ASSERT_EQ(root, &box->Accessible());
    s.role = root->Role();
    s.name = root->Name();
    s.description = root->Description();
    s.states = root->States();
    s.form_states = Root().States();
    ASSERT_EQ(root->ChildCount(), 2);
    s.label = root->Child(0)->Text().value_or("");
    s.ok = root->Child(1);
    s.ok_name = s.ok->Name();
    s.events = platform_->WindowState(s.window).accessible_events;
    // The field behind the box takes no change meanwhile, as it takes no typing.
    s.field_changed = Of(Form2->spin).SetValue(5) || Of(Form2->spin).ReplaceText(0, 1, "7") ||
                      Form2->spin->Text() != "1";
    seen = s;
    platform_->PushAccessibleAction(s.window, s.ok, 0);
  });
  const std::size_t before = Events(Id()).size();
  platform_->PushAccessibleAction(Id(), &button, 0);
  Run();

  ASSERT_TRUE(seen.has_value()) << "the box opened";
  EXPECT_EQ(seen->role, AccessibleRole::kAlert);
  EXPECT_EQ(seen->name, "dashboard");
  // The text is the label's alone: a description would have it said twice.
  EXPECT_NE(seen->label.find("yellowcar.png"), std::string::npos) << seen->label;
  EXPECT_EQ(seen->description, "");
  EXPECT_EQ(seen->ok_name, "OK");
  EXPECT_EQ(seen->states & (state::kModal | state::kActive | state::kShowing),
            state::kModal | state::kActive | state::kShowing);
  // The window behind takes no input meanwhile, and has given up the focus.
  EXPECT_EQ(seen->form_states & (state::kEnabled | state::kActive), 0u);
  EXPECT_FALSE(seen->field_changed);
  // The box announced its OK as focused when it opened.
  const auto box_focus = OfType(seen->events, EventType::kFocusChanged);
  ASSERT_EQ(box_focus.size(), 1u);
  EXPECT_EQ(box_focus[0].object, seen->ok);

  // OK's action closed the box, which took its tree away before its window went.
  EXPECT_EQ(application_->ModalForm(), nullptr);
  EXPECT_EQ(platform_->WindowState(seen->window).accessible_root, nullptr);
  EXPECT_EQ(variable, 1);
  EXPECT_TRUE(Form2->Image3->Picture->Empty());
  // The focus came back to the button, and that was announced.
  const auto focus = OfType(Events(Id()), EventType::kFocusChanged, before);
  ASSERT_FALSE(focus.empty());
  EXPECT_EQ(focus.back().object, &button);
  EXPECT_NE(button.States() & state::kFocused, 0u);
}

TEST_F(AccessibleMainWindowTest, AnActionWithAStalePointerDoesNothing) {
  Form2->Show();
  ASSERT_TRUE(Of(Form2->spin).SetValue(1));
  // The failure box's OK from an earlier box, long gone, and an object of nobody's.
  AccessibleObject* stale = nullptr;
  {
    ui::MessageBox box(*application_, "dashboard", "text", Form2);
    stale = box.Accessible().Child(1);
  }
  platform_->PushAccessibleAction(Id(), stale, 0);
  Run();
  EXPECT_EQ(variable, 0) << "nothing was pressed";
  EXPECT_EQ(platform_->WindowIds().size(), 1u) << "no box was opened";
}

}  // namespace
