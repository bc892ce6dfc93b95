#pragma once

#include <QString>

// The columns of a local product the item takes its taxes from.
struct FiscalProduto {
    QString cfop;
    QString unidade;
    QString cest;
    QString cst;
    QString origem;
    double picms = 0;
};
