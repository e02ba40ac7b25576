/*
 * Turns plain option records and issue texts into one RTF string and shows it in a rich-text
 * widget. MakeHelpRtf needs no page and walks the records once in their given order. The page
 * starts with its window buttons alone; FillHelpText adds the widget when the content is at hand.
 */
#include "ui/wizard/pages/help_page.h"

#include "core/i18n/catalog.h"
#include "core/message_keys.h"
#include "core/strings/format.h"
#include "core/strings/text_conversion.h"
#include "ui/widgets/chrome/window_buttons.h"
#include "ui/widgets/design/palette.h"
#include "ui/widgets/dpi.h"
#include "ui/widgets/rtf/rtf_string.h"
#include "ui/wizard/ids/command_ids.h"

namespace OrvaInstaller {

namespace {

constexpr std::uint32_t kPureRed = 0xFF0000;
constexpr std::int32_t kBold = 1, kBoldItalic = 3;

using WTLWidgets::ScreenX;
using WTLWidgets::ScreenY;

RtfString::RunStyle HeadingStyle() { return {36, 1, 0, 0, kBold}; }

}  // namespace

std::wstring MakeHelpRtf(const HelpContent& content) {
  RtfString text;
  if (!content.issues.empty()) {
    text.Append(Common::GetLocalizedString(Common::Msg::WizardHelpIssuesTitle), HeadingStyle());
    for (const std::wstring& issue : content.issues) {
      text.Append(Common::Format(L"- {0}", issue), {22, 0, 1, kPureRed, kBoldItalic});
    }
  }
  text.EndParagraph();
  // Points to the group key of the last option written, null before the first. A heading appears
  // when the key differs from the previous one, so keys in the order A, A, B, A give three
  // headings, with A twice; options of one group must therefore stand together. Hidden options are
  // skipped before this test, so a group of hidden options alone gets no heading.
  const std::string* group = nullptr;
  for (const HelpOption& option : content.options) {
    if (option.hidden) continue;
    if (!group || *group != option.groupKey) {
      text.ResetParagraph();
      text.Append(option.groupCaption, HeadingStyle());
      text.EndParagraph();
      group = &option.groupKey;
    }
    text.ResetParagraph();
    const std::wstring name = Common::Utf8ToWString(option.name);
    // A name "log" gives --log, and with the value name "PATH" it gives --log=PATH.
    text.Append(option.valueName.empty() ? Common::Format(L"--{0}", name)
                                         : Common::Format(L"--{0}={1}", name, option.valueName),
                {22, 0, 0, 0, kBoldItalic});
    if (option.name == "language") {
      text.AppendLanguageList(option.description);
    } else {
      text.Append(option.description, {0, 0, 1, 0, 0});
    }
    text.EndParagraph();
    text.EndParagraph();
  }
  return text.ToWString();
}

PageHelp::PageHelp(WTLWidgets::Object* parent) : WizardPage(parent) {
  SetBackgroundColour(White);
  SetPadding(ScreenX(24), 0, 0, ScreenY(24));
  (new WindowButtons(this))->Show();
}

void PageHelp::FillHelpText(const HelpContent& content) {
  // The first content stays: a later call returns here and its content is ignored.
  if (text_) return;
  text_ = new WTLWidgets::RichEditWidget(this, kHelpTextControl, ScreenX(512 - 16), ScreenY(512 - 24 - 32));
  text_->SetBackgroundColour(White);
  text_->SetRichText(MakeHelpRtf(content));
  text_->Show();
  SetPadding(ScreenX(24), 0, 0, ScreenY(24));
  Relayout();
}

}  // namespace OrvaInstaller
