#include "app/unit2.h"

#include <string_view>

#include "app/resources.h"

TForm2* Form2 = nullptr;
std::int32_t variable = 0;

void TForm2::BitBtn1Click(ui::TObject* /*Sender*/) {
  variable = spin->Value();
  if (variable == 1) Form2->Image3->Picture->LoadFromFile("yellowcar.png");
}

const ui::FormClassInfo& TForm2::ClassInfo() {
  static const ui::FormClassInfo info{
      "TForm2",
      [] {
        const auto data = app::FindResource("TFORM2");
        return std::string_view(reinterpret_cast<const char*>(data.data()), data.size());
      },
      {ui::Field("Image2", &TForm2::Image2), ui::Field("Image1", &TForm2::Image1),
       ui::Field("Image3", &TForm2::Image3), ui::Field("BitBtn1", &TForm2::BitBtn1),
       ui::Field("spin", &TForm2::spin)},
      {ui::Handler("BitBtn1Click", &TForm2::BitBtn1Click)}};
  return info;
}
