/*
 * Skips the test when no local server can run; otherwise requires one started within 90 seconds.
 */
#include "ServidorFirebird.h"

void ServidorFirebird::SetUp() {
    if (const QString motivo = Indisponivel(); !motivo.isEmpty())
        GTEST_SKIP() << motivo.toStdString();
    ASSERT_TRUE(Inicia(90)) << "o servidor Firebird não subiu na porta " << porta;
}
