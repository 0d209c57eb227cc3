/*
 * Builds the form description text that TTestForm's class info serves. Pixel lists become PNG
 * files, each wrapped in a block whose header names the picture kind; the blocks are written as
 * hex lines and embedded in a description of the dashboard window's five controls. ClassInfo binds
 * the control names in that text to TTestForm's pointer fields and the handler name to
 * BitBtn1Click. Description is a mutable static string that ClassInfo's lambda reads each time it
 * is called, so a test that replaces it changes what forms built afterwards load.
 */
#include "test_form.h"

#include <cstdio>

#include "support/png_builder.h"

namespace ui::testing_support {

std::vector<std::uint8_t> PictureBlock(std::uint32_t width, std::uint32_t height,
                                       const std::vector<std::uint32_t>& pixels) {
  png_builder::RawPicture raw;
  raw.width = width;
  raw.height = height;
  // 24 bits per pixel: three 8-bit channels taken from each 0xRRGGBB value, with no alpha.
  raw.bits_per_pixel = 24;
  raw.pixels.assign(pixels.begin(), pixels.end());
  // The header naming the picture's kind comes first, and the PNG file's bytes are appended after
  // it.
  std::vector<std::uint8_t> block = {9, 'T', 'P', 'n', 'g', 'I', 'm', 'a', 'g', 'e'};
  const png_builder::Bytes file = png_builder::PngBuilder::Simple(raw, 8, 2);
  block.insert(block.end(), file.begin(), file.end());
  return block;
}

std::string PictureData(std::uint32_t width, std::uint32_t height,
                        const std::vector<std::uint32_t>& pixels) {
  const std::vector<std::uint8_t> block = PictureBlock(width, height, pixels);
  // Two uppercase hex digits per byte inside braces, starting a new line with six spaces of indent
  // at every 32nd byte (byte 0 included). A 40-byte block gives lines of 64 and 16 digits.
  std::string text = "{";
  for (std::size_t i = 0; i < block.size(); ++i) {
    if (i % 32 == 0) text += "\n      ";
    char hex[3];
    // A buffer of three leaves room for the two digits and the terminating null.
    std::snprintf(hex, sizeof hex, "%02X", block[i]);
    text += hex;
  }
  return text + "}";
}

std::string DashboardDescription() {
  // The positions and sizes of BitBtn1 and spin match kButtonBounds and kFieldBounds in the spin
  // field tests; Image3 has no picture data.
  return "object Form2: TTestForm\n"
         "  Left = 0\n"
         "  Top = 0\n"
         "  Caption = 'Form2'\n"
         "  ClientHeight = 592\n"
         "  ClientWidth = 728\n"
         "  Color = clBtnFace\n"
         "  Font.Charset = DEFAULT_CHARSET\n"
         "  Font.Color = clWindowText\n"
         "  Font.Height = -11\n"
         "  Font.Name = 'Tahoma'\n"
         "  Font.Style = []\n"
         "  OldCreateOrder = False\n"
         "  PixelsPerInch = 96\n"
         "  TextHeight = 13\n"
         "  object Image2: TImage\n"
         "    Left = 607\n"
         "    Top = 96\n"
         "    Width = 108\n"
         "    Height = 385\n"
         "    Picture.Data = " +
         PictureData(1, 1, {0xFF0000}) +
         "\n"
         "    Stretch = True\n"
         "  end\n"
         "  object Image1: TImage\n"
         "    Left = 40\n"
         "    Top = 96\n"
         "    Width = 569\n"
         "    Height = 385\n"
         "    Picture.Data = " +
         PictureData(2, 2, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF}) +
         "\n"
         "    Stretch = True\n"
         "  end\n"
         "  object Image3: TImage\n"
         "    Left = 264\n"
         "    Top = 96\n"
         "    Width = 145\n"
         "    Height = 89\n"
         "    Stretch = True\n"
         "  end\n"
         "  object BitBtn1: TBitBtn\n"
         "    Left = 288\n"
         "    Top = 520\n"
         "    Width = 161\n"
         "    Height = 57\n"
         "    Caption = 'BitBtn1'\n"
         "    TabOrder = 0\n"
         "    OnClick = BitBtn1Click\n"
         "  end\n"
         "  object spin: TSpinEdit\n"
         "    Left = 528\n"
         "    Top = 520\n"
         "    Width = 121\n"
         "    Height = 22\n"
         "    MaxValue = 0\n"
         "    MinValue = 0\n"
         "    TabOrder = 1\n"
         "    Value = 0\n"
         "  end\n"
         "end\n";
}

const FormClassInfo& TTestForm::ClassInfo() {
  // The function-local static is built once, on the first call. Each Field name must match an
  // object name in the description, and the Handler name must match the OnClick value there.
  static const FormClassInfo info{
      "TTestForm",
      [] { return std::string_view(Description()); },
      {Field("Image2", &TTestForm::Image2), Field("Image1", &TTestForm::Image1),
       Field("Image3", &TTestForm::Image3), Field("BitBtn1", &TTestForm::BitBtn1),
       Field("spin", &TTestForm::spin)},
      {Handler("BitBtn1Click", &TTestForm::BitBtn1Click)}};
  return info;
}

std::string& TTestForm::Description() {
  // Initialised from DashboardDescription on first use and returned by reference, so tests can
  // overwrite it; the change lasts until some code sets it back.
  static std::string description = DashboardDescription();
  return description;
}

}  // namespace ui::testing_support
