#pragma once

#include "payment/Parcelas.h"
#include "relatorio/Documento.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

// What the debt-confession note of a document says.
struct DadosTermo {
    int documento = 0;
    QString nome;
    QString cpfCnpj;
    QDate dataLancamento;
    Currency valorAReceber;
    QString razaoSocial; // the store
    QString serie;
    QList<Parcela> parcelas; // by due date, numbered from 1
};

// The receivable stored for document `documento` with its installments and customer;
// nothing when the document has no receivable.
std::optional<DadosTermo> LeDadosTermo(int documento);

// The note, 46 columns wide, one text per line: with the receipt printer's tags, or
// the same wording plain for a text-only printer.
QStringList TextoTermoCompromisso(const DadosTermo& dados, bool comTags);

// The note as a report, for printers driven by the report engine: the layout
// "FrPromissoria.fr3" of the program folder when there is one (a report layout in
// JSON), else the built-in one. Fields of the rows: PARCELA, VENCIMENTO, VALOR;
// variables: DOCUMENTO, NOME, CPF_CNPJ, DATA_LANCAMENTO, VALOR_A_RECEBER,
// VALOR_EXTENSO, RAZAOSOCIAL, SERIE, TERMO (the note's text above the installments).
Relatorio::Documento DocumentoPromissoria(const DadosTermo& dados);

// Prints the note of document `documento`: through the report engine when the
// configuration's TERMICA is "SIM", else on the receipt printer followed by a cut.
// False when the document has no receivable or the note could not be printed (the
// reason is shown to the operator).
bool ImprimeTermoCompromisso(int documento);
