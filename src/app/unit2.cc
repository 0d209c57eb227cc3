/*
 * Defines the main window's two globals, its apply rule, the names given to its pictures and field
 * once it is loaded, and the class record that ties the names in its stored description TFORM2 to
 * its members and its handler.
 */
#include "app/unit2.h"

#include <string_view>

#include "app/resources.h"

TForm2* Form2 = nullptr;
std::int32_t variable = 0;

void TForm2::BitBtn1Click(ui::TObject* /*Sender*/) {
  // Each press overwrites the number, whatever it is; only 1 then loads a picture, and the picture
  // goes into Image3 through the global Form2.
  variable = spin->Value();
  if (variable == 1) Form2->Image3->Picture->LoadFromFile("yellowcar.png");
}

void TForm2::Loaded() {
  Image1->SetAccessibleName("Scene");
  Image1->SetAccessibleDescription("The road ahead, with the own car seen from behind.");
  Image2->SetAccessibleName("Automation modes");
  Image2->SetAccessibleDescription(
      "The four automation modes, FULL AUTO, ACC + LKAS, ACC and NON AUTO, with ACC lit in "
      "green.");
  Image3->SetAccessibleName("Vehicle ahead");
  Image3->SetAccessibleDescription("A vehicle on the road ahead of the own car.");
  spin->SetAccessibleName("Number");
}

const ui::FormClassInfo& TForm2::ClassInfo() {
  // Built on the first call and shared by every later call, so every window of this class is read
  // against the same tables.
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
