#include "checkout/dialogos/TFImportaCliente.h"

#include "Util/Biblioteca.h"
#include "Util/Interacao.h"
#include "app/Contexto.h"
#include "checkout/dialogos/ApoioDialogos.h"
#include "checkout/dialogos/SessaoDialogos.h"
#include "config/TFDataModuleConexao.h"

namespace {

const char* const SelecaoClientes =
    "SELECT C.ID, C.ID_SITUACAO_CLIENTE, C.NOME, S.ID AS ID_SITUACAO, S.NOME AS SITUACAO, C.CPF_CNPJ, C.RG, "
    "C.ORGAO_RG, C.INSCRICAO_ESTADUAL, C.LOGRADOURO, C.INSCRICAO_MUNICIPAL, C.NUMERO, C.BAIRRO, "
    "C.DATA_CADASTRO FROM CLIENTE C JOIN SITUACAO_CLIENTE S ON C.ID_SITUACAO_CLIENTE=S.ID";

} // namespace

TFImportaCliente::TFImportaCliente(QObject* pai)
    : TelaConfirmacao(pai),
      Grade({{"NOME", "RAZÃO SOCIAL", {}}, {"SITUACAO", "SITUACAO", {}}, {"CPF_CNPJ", "CPF/CNPJ", {}}}) {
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

void TFImportaCliente::DefineLocaliza(const QString& texto) {
    const QString maiusculo = texto.toUpper();
    if (maiusculo == m_localiza)
        return;
    m_localiza = maiusculo;
    emit Alterada();
    if (m_localiza.size() > 1)
        Localiza();
}

void TFImportaCliente::DefineLinhaAtual(int linha) {
    if (linha < -1 || linha >= Grade.rowCount())
        return;
    m_linha = linha;
    emit Alterada();
}

void TFImportaCliente::Localiza() {
    try {
        const QString texto = m_localiza.trimmed();
        QSqlQuery consulta =
            texto.isEmpty()
                ? ExecutaConsulta(FDataModuleConexao().Conexao(),
                                  QString(SelecaoClientes) + " ORDER BY C.NOME")
                : ExecutaConsulta(FDataModuleConexao().Conexao(),
                                  QString(SelecaoClientes) + " WHERE C.NOME LIKE ? ORDER BY C.NOME",
                                  {"%" + texto + "%"});
        Grade.CarregaConsulta(consulta);
    } catch (const std::exception& erro) {
        Grade.Limpa();
        MostraErro(erro);
    }
    m_linha = Grade.rowCount() > 0 ? 0 : -1;
    emit Alterada();
}

void TFImportaCliente::BotaoLocalizaClick() {
    Localiza();
    PedeFoco(Grade.rowCount() > 0 ? "Grade" : "EditLocaliza");
}

void TFImportaCliente::EnterLocaliza() {
    PedeFoco("Grade");
}

void TFImportaCliente::Confirma() {
    const bool tomado = m_linha >= 0 && m_linha < Grade.rowCount() && TomaCliente();
    Fecha(tomado ? mrOk : mrCancel);
}

bool TFImportaCliente::TeclaPressionada(int tecla, Qt::KeyboardModifiers modificadores) {
    switch (tecla) {
    case Qt::Key_F2:
        Localiza();
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
        PedeFoco("Grade");
        return true;
    default:
        return TelaConfirmacao::TeclaPressionada(tecla, modificadores);
    }
}

bool TFImportaCliente::TomaCliente() {
    const QString cpfCnpj = Grade.Valor(m_linha, "CPF_CNPJ").toString();
    if (Origem == OrigemPesquisa::IdentificaCliente && cpfCnpj.trimmed().isEmpty()) {
        MensagemAviso("Cliente sem CPF ou CNPJ cadastrado.", "Informação do Sistema", true);
        return false;
    }
    if (Origem == OrigemPesquisa::Parcelamento && !CpfCnpjValido(cpfCnpj)) {
        MensagemAviso("CPF ou CNPJ Inválido!", "Informação do Sistema", true);
        return false;
    }
    Id = Grade.Valor(m_linha, "ID").toInt();
    Nome = Grade.Valor(m_linha, "NOME").toString();
    CpfCnpj = cpfCnpj;
    InscricaoEstadual = Grade.Valor(m_linha, "INSCRICAO_ESTADUAL").toString();
    Endereco = Grade.Valor(m_linha, "LOGRADOURO").toString() + " / " +
               Grade.Valor(m_linha, "NUMERO").toString() + " / " + Grade.Valor(m_linha, "BAIRRO").toString();
    if (Origem == OrigemPesquisa::Parcelamento)
        PreencheDestinatarioVendaAtual(Id, Nome, CpfCnpj, InscricaoEstadual);
    return true;
}
