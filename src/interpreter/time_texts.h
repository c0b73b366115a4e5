#pragma once
#include <QDate>
#include <QString>
#include <QTime>
#include <cstdint>

// What TIM, DAY and TIC store: hhmmss, yyyymmdd, and the tick counter read
// as a signed 32-bit number (negative after 2^31 ms of uptime).
QString TimeText(const QTime& time);
QString DateText(const QDate& date);
QString TickText(uint32_t tick);
