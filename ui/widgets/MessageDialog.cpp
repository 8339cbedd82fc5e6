// The message and option dialogs: their captions, the message above a row
// of buttons, and the buttons that close them.
#include "ui/widgets/MessageDialog.h"

#include <functional>

#include "ui/core/Sizer.h"
#include "ui/widgets/Button.h"
#include "ui/widgets/Label.h"

namespace {

struct TMessageCaptions {
  std::string ok;
  std::string yes;
  std::string no;
};

TMessageCaptions& Captions() {
  static TMessageCaptions captions;
  return captions;
}

}  // namespace

void SetMessageDialogCaptions(const std::string& ok, const std::string& yes, const std::string& no) {
  Captions() = TMessageCaptions{ok, yes, no};
}

namespace {

// The content's column (the message label) and its row of buttons, which
// is handed back for the buttons.
AlignSizer* BuildMessageContent(Dialog& dialog, const std::string& message) {
  dialog.SetName("messagedialog");
  auto* column = new AlignSizer(kSizerColumn);
  dialog.SetSizer(column);
  auto* label = new Label(message);
  label->SetWrap();
  dialog.GetContent()->AddChildAtEnd(label, 0);
  auto* row = new AlignSizer(kSizerRow);
  column->AddSizer(row, kAppendPosition, 0);
  return row;
}

// A captioned button at the end of the row whose click runs `clicked`.
Button* AddDialogButton(AlignSizer& row, const std::string& caption, std::function<void()> clicked) {
  auto* button = new Button(caption);
  button->Actions().AddClickHandler(std::move(clicked));
  row.AddComponent(button, kAppendPosition, 0);
  return button;
}

}  // namespace

MessageDialog::MessageDialog(const std::string& message, const std::string& title, TMessageButtons buttons) {
  SetTitle(title);
  AlignSizer* row = BuildMessageContent(*this, message);
  const TMessageCaptions& captions = Captions();
  if (buttons == TMessageButtons::YesNo) {
    AddDialogButton(*row, captions.yes, [this] { Close(true); });
    AddDialogButton(*row, captions.no, [this] { Close(false); });
  } else {
    AddDialogButton(*row, captions.ok, [this] { Close(true); });
  }
}

OptionDialog::OptionDialog(const std::string& message, const std::string& title, const std::string& caption1,
                           const std::string& caption2, const std::string& caption3, const std::string& caption4) {
  SetTitle(title);
  AlignSizer* row = BuildMessageContent(*this, message);
  const std::string* captions[] = {&caption1, &caption2, &caption3, &caption4};
  for (int32_t k = 0; k < 4; ++k) {
    if (captions[k]->empty()) continue;
    AddDialogButton(*row, *captions[k], [this, k] {
      m_choice = k;
      Close(true);
    });
  }
}
