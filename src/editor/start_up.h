#pragma once

class QApplication;

// What tavrin sets up once its application object exists, before any
// window: numbers with a decimal point whatever the locale, the stand-in for
// the gothic face and Qt's own texts (buttons of
// message boxes, the file dialogs) in Japanese, whatever the locale. The
// widget tests call it too. False when Qt's Japanese translation is not
// installed: everything works, but Qt's own texts stay English.
[[nodiscard]] bool SetUpApplication(QApplication& app);
