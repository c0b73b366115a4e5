#pragma once
#include <QString>

// The reason the system gave for a failed file operation, as a message
// shows it: in Japanese for the usual errno values, the system's own text
// for the rest. `reported` is the text Qt reports (QFileDevice::errorString),
// which for a refused system call is the system's text of its errno value.
QString SystemReason(const QString& reported);
