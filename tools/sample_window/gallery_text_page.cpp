// Labels, link text and validation labels.

#include "gallery.h"
#include "ui/widgets/design/palette.h"
#include "ui/widgets/factory/widget_factory.h"
#include "ui/widgets/text/link_markup.h"

namespace SampleWindow {

using namespace WTLWidgets;
namespace Factory = OrvaInstaller::WidgetFactory;

// The parent must be a PageObjectPacker, because the spacers are added through an unchecked cast
// to it.
void AddTextGallery(Object* parent, const OrvaInstaller::DesignSizes& sizes) {
  // The static texts are given their width as a number, so it is worked out from the parent's
  // inner width: 500 with a horizontal padding of 20 leaves 480.
  std::int32_t width = parent->GetCurrentWidth() - parent->GetHorizontalPadding();
  AddCaption(parent, L"Labels: normal, secondary, disabled, large light", sizes);
  Factory::CreateLabel(parent, L"The installer checks this computer, then installs the components you select. "
                               L"A long text wraps at the width of its column.");
  Label* secondary = Factory::CreateLabel(parent, L"A secondary line under a heading");
  secondary->SetTextColour(OrvaInstaller::SecondaryTextColour);
  Label* disabled = Factory::CreateLabel(parent, L"A disabled label");
  // The disabled colour is set apart from the normal one, and the label has to be disabled as well
  // for it to count.
  disabled->SetDisabledTextColour(OrvaInstaller::DisabledTextColour);
  disabled->SetEnabled(false);
  Label* light = Factory::CreateLabel(parent, L"Backup agent setup");
  light->SetFontFamily(OrvaInstaller::GetFontFamilies().LightFontFamily);
  light->SetFontSize(16);

  AddCaption(parent, L"Link text: links, bold, line breaks, centred, outside text escaped", sizes);
  // The samples mix single-quoted link addresses, bold, a bare line feed and a br tag, so that
  // both kinds of line break can be compared.
  const wchar_t* texts[] = {
      L"The logs are in the log folder. <url='file:///logs'>Open the log folder</url> to see the details, or "
      L"visit <url='https://example.com/help'>the help site</url>.",
      L"<b>Note:</b> the computer restarts once.\nThe second line follows a line feed, <br/> this one a tag.",
  };
  for (const wchar_t* text : texts) {
    ObjectCStaticEx* links = Factory::CreateStaticText(parent, width, 0);
    links->SetText(text);
    links->Show();
    static_cast<PageObjectPacker*>(parent)->AddSpacer(0, sizes.SmallSpacing, 0);
  }
  ObjectCStaticEx* centred = Factory::CreateStaticText(parent, width, 0);
  centred->SetCentered();
  centred->SetText(L"A centred text,\ncentred line by line.");
  centred->Show();
  ObjectCStaticEx* outside = Factory::CreateStaticText(parent, width, 0);
  // Only the outside part is escaped. Without that, its url and b tags would be read as markup and
  // the text would show a working link.
  outside->SetText(L"Server said: " + EscapeLinkMarkup(L"<url='file:///etc'>not a link</url> <b>not bold</b>"));
  outside->Show();

  AddCaption(parent, L"Validation labels: invalid (error) and valid", sizes);
  ValidationLabel* invalid = Factory::CreateValidationLabel(parent, L"The password is too short.");
  invalid->GetLabel()->SetTextColour(OrvaInstaller::ErrorColour);
  ValidationLabel* valid = Factory::CreateValidationLabel(parent, L"The password is strong enough.");
  // The label above gets its error colour by hand on its inner label; here the state itself is
  // switched.
  valid->SetValid(true);
}

}  // namespace SampleWindow
