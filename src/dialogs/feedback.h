#pragma once
#include <QString>
#include <functional>

class QWidget;

// The two ways a dialog answers the user without changing anything: the
// system beep and a message box titled "Tavrin" with an OK button. Both go
// through replaceable hooks so that tests can record them.
namespace dialogs {

extern std::function<void()> beep_hook;
extern std::function<void(QWidget* parent, const QString& text)> message_hook;

void Beep();
void ShowMessage(QWidget* parent, const QString& text);

}  // namespace dialogs
