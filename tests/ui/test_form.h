#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ui/bit_btn.h"
#include "ui/form.h"
#include "ui/form_class_info.h"
#include "ui/image.h"
#include "ui/spin_edit.h"

namespace ui::testing_support {

// A stored picture block (the kind's name, then the file) for a PNG of `width` x `height`
// opaque RGB pixels given as 0xRRGGBB, row by row.
std::vector<std::uint8_t> PictureBlock(std::uint32_t width, std::uint32_t height,
                                       const std::vector<std::uint32_t>& pixels);
// The same block written as the description's hex lines.
std::string PictureData(std::uint32_t width, std::uint32_t height,
                        const std::vector<std::uint32_t>& pixels);

// The dashboard's window as the tests use it: the five controls at their places at 96
// pixels per inch, Image2 with a 1 x 1 red picture and Image1 with a 2 x 2 picture of
// red, green / blue, white.
std::string DashboardDescription();

// A form class shaped like the application's main window.
class TTestForm : public TForm {
 public:
  using TForm::TForm;

  TImage* Image2 = nullptr;
  TImage* Image1 = nullptr;
  TImage* Image3 = nullptr;
  TBitBtn* BitBtn1 = nullptr;
  TSpinEdit* spin = nullptr;

  void BitBtn1Click(TObject* sender) {
    senders.push_back(sender);
    if (on_click) on_click();
  }
  std::vector<TObject*> senders;
  std::function<void()> on_click;

  static const FormClassInfo& ClassInfo();
  // What ClassInfo's description reads; DashboardDescription() unless a test sets it.
  static std::string& Description();
};

}  // namespace ui::testing_support
