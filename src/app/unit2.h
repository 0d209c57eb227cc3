#pragma once

#include <cstdint>

#include "ui/application.h"
#include "ui/bit_btn.h"
#include "ui/form.h"
#include "ui/form_class_info.h"
#include "ui/image.h"
#include "ui/spin_edit.h"

// The main window: the scene with the own car (Image1), the strip of automation modes
// (Image2), the box where the vehicle ahead appears (Image3), the button and the number
// field. Its layout and built-in pictures come from its stored description, TFORM2.
class TForm2 : public ui::TForm {
 public:
  ui::TImage* Image2 = nullptr;
  ui::TImage* Image1 = nullptr;
  ui::TImage* Image3 = nullptr;
  ui::TBitBtn* BitBtn1 = nullptr;
  ui::TSpinEdit* spin = nullptr;

  explicit TForm2(ui::TApplication& application) : TForm(application) {}

  // The apply rule: reads the number field, remembers the number in `variable`, and when
  // it is 1 loads "yellowcar.png" from the current directory into Image3. Catches nothing.
  void BitBtn1Click(ui::TObject* Sender);

  static const ui::FormClassInfo& ClassInfo();

 protected:
  // Names and describes for assistive technology what the description gives no words for:
  // the pictures and the field, which has no label beside it.
  void Loaded() override;
};

// The one main window; filled by CreateForm before the window's constructor runs.
extern TForm2* Form2;

// The number applied last: 0 at start, overwritten by every press before its test.
extern std::int32_t variable;
