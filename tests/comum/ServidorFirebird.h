#pragma once

#include "ServidorFirebirdLocal.h"

#include <gtest/gtest.h>

// A test on a Firebird server of its own; skipped where the server package or the system's
// SYSDBA password is missing.
class ServidorFirebird : public ::testing::Test, protected ServidorFirebirdLocal {
protected:
    void SetUp() override;
};
