// The two ready-made dialogs: MessageDialog shows a message with one
// confirming button (closing with true) or a yes and a no button (true and
// false); OptionDialog shows a message with up to four buttons, remembers
// which one was pressed in `choice` and closes with true. The message is a
// word-wrapped label above a row of buttons, in the dialog's content. The
// captions of MessageDialog are three process-wide texts, empty until
// SetMessageDialogCaptions sets them. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "ui/widgets/Dialog.h"

// Whether a message dialog asks yes or no, or only confirms.
enum class TMessageButtons { Ok, YesNo };

// The captions of the dialogs built from now on (UTF-8).
void SetMessageDialogCaptions(const std::string& ok, const std::string& yes, const std::string& no);

class MessageDialog : public Dialog {
 public:
  // Named "messagedialog"; the message and title are UTF-8.
  MessageDialog(const std::string& message, const std::string& title, TMessageButtons buttons);
};

class OptionDialog : public Dialog {
 public:
  // A button for each caption that is not empty, in their order; pressing
  // the button of caption k (1 to 4) sets `choice` to k - 1.
  OptionDialog(const std::string& message, const std::string& title, const std::string& caption1,
               const std::string& caption2, const std::string& caption3, const std::string& caption4);

  // -1 until a button is pressed.
  int32_t GetChoice() const { return m_choice; }

 private:
  int32_t m_choice = -1;
};
