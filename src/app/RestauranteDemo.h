#pragma once

#include <QSqlDatabase>
#include <QString>

// The demo restaurant on this machine: its printers (the checkout, the kitchen
// "COZINHA" and the bar "BAR") belong to this computer and print to files under
// `pasta` + "Impressoes/", the turnstile writes to `pasta` + "Catraca/", and every
// product group of the touch screen gets a picture.
void ConfiguraRestauranteDemo(const QSqlDatabase& balcao, const QString& pasta);
