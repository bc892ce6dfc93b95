/*
 * Runs the customer search over the CLIENTE table joined with each customer's situation. Localiza
 * refills the grid from the search text. Confirma takes the current row through TomaCliente into
 * the public result fields. Origem decides which document check applies and whether the sale's
 * recipient is filled here. PesquisaParaParcelamento wraps the whole open-and-read sequence for
 * the installment screen.
 */
#include "checkout/dialogos/TFImportaCliente.h"

#include "Util/Biblioteca.h"
#include "Util/Interacao.h"
#include "app/Contexto.h"
#include "checkout/dialogos/ApoioDialogos.h"
#include "checkout/dialogos/SessaoDialogos.h"
#include "config/TFDataModuleConexao.h"

namespace {

// Inner join: a customer without a matching SITUACAO_CLIENTE row never appears.
const char* const SelecaoClientes =
    "SELECT C.ID, C.ID_SITUACAO_CLIENTE, C.NOME, S.ID AS ID_SITUACAO, S.NOME AS SITUACAO, C.CPF_CNPJ, C.RG, "
    "C.ORGAO_RG, C.INSCRICAO_ESTADUAL, C.LOGRADOURO, C.INSCRICAO_MUNICIPAL, C.NUMERO, C.BAIRRO, "
    "C.DATA_CADASTRO FROM CLIENTE C JOIN SITUACAO_CLIENTE S ON C.ID_SITUACAO_CLIENTE=S.ID";

} // namespace

TFImportaCliente::TFImportaCliente(QObject* pai)
    : TelaPesquisa({{"NOME", "RAZÃO SOCIAL", {}}, {"SITUACAO", "SITUACAO", {}}, {"CPF_CNPJ", "CPF/CNPJ", {}}},
                   pai) {
    // The list is filled at construction, and with the search text empty it lists every customer.
    Localiza();
    PedeFoco("EditLocaliza");
}

bool TFImportaCliente::PesquisaParaParcelamento(QString& nome, QString& cpfCnpj) {
    TFImportaCliente pesquisa;
    pesquisa.Origem = OrigemPesquisa::Parcelamento;
    if (GetInteracao().AbreTelaModal(pesquisa) != mrOk)
        return false;
    nome = pesquisa.Nome;
    cpfCnpj = pesquisa.CpfCnpj;
    return true;
}

void TFImportaCliente::LocalizaAlterada() {
    // A single character is not searched, so deleting back to one character leaves the previous
    // list.
    if (EditLocaliza().size() > 1)
        Localiza();
}

void TFImportaCliente::Localiza() {
    const QString texto = EditLocaliza().trimmed();
    PreencheGrade([&texto] {
        if (texto.isEmpty())
            return ExecutaConsulta(FDataModuleConexao().Conexao(),
                                   QString(SelecaoClientes) + " ORDER BY C.NOME");
        return ExecutaConsulta(FDataModuleConexao().Conexao(),
                               QString(SelecaoClientes) + " WHERE C.NOME LIKE ? ESCAPE '\\' ORDER BY C.NOME",
                               {PadraoLike(texto, PosicaoLike::QualquerParte)});
    });
    emit Alterada();
}

void TFImportaCliente::Confirma() {
    const int linha = LinhaAtual();
    // TomaCliente runs only for a row inside the grid. An empty grid or a refused customer closes
    // with mrCancel instead of keeping the dialog open.
    const bool tomado = linha >= 0 && linha < Grade.rowCount() && TomaCliente();
    Fecha(tomado ? mrOk : mrCancel);
}

bool TFImportaCliente::TomaCliente() {
    const int linha = LinhaAtual();
    const QString cpfCnpj = Grade.Valor(linha, "CPF_CNPJ").toString();
    // The two origins check differently: identification only needs some document, while
    // installments need a valid one.
    if (Origem == OrigemPesquisa::IdentificaCliente && cpfCnpj.trimmed().isEmpty()) {
        MensagemAviso("Cliente sem CPF ou CNPJ cadastrado.", "Informação do Sistema", true);
        return false;
    }
    if (Origem == OrigemPesquisa::Parcelamento && !CpfCnpjValido(cpfCnpj)) {
        MensagemAviso("CPF ou CNPJ Inválido!", "Informação do Sistema", true);
        return false;
    }
    Id = Grade.Valor(linha, "ID").toInt();
    Nome = Grade.Valor(linha, "NOME").toString();
    CpfCnpj = cpfCnpj;
    InscricaoEstadual = Grade.Valor(linha, "INSCRICAO_ESTADUAL").toString();
    // "Rua A", "10" and "Centro" give "Rua A / 10 / Centro"; empty parts still leave their
    // separators.
    Endereco = Grade.Valor(linha, "LOGRADOURO").toString() + " / " + Grade.Valor(linha, "NUMERO").toString() +
               " / " + Grade.Valor(linha, "BAIRRO").toString();
    // Only from installments is VendaAtual filled here, after the result fields are set.
    if (Origem == OrigemPesquisa::Parcelamento)
        PreencheDestinatarioVendaAtual(Id, Nome, CpfCnpj, InscricaoEstadual);
    return true;
}
