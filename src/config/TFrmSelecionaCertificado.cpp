/*
 * Shows the certificates found as a five-column table and keeps the serial of the row the person
 * confirms. The model holds the whole list, which Define replaces at once. The screen tracks the
 * current row, and Confirma copies that row's serial into Escolhido before closing with OK. Esc
 * closes with Cancel and leaves Escolhido empty.
 */
#include "config/TFrmSelecionaCertificado.h"

void ModeloCertificados::Define(QList<DadosCertificado> certificados) {
    // The list is swapped inside a model reset, so attached views drop their old rows and ask for
    // the counts again.
    beginResetModel();
    m_certificados = std::move(certificados);
    endResetModel();
}

// The table is flat: only the invisible root has rows and columns, so views never look for
// children.
int ModeloCertificados::rowCount(const QModelIndex& pai) const {
    return pai.isValid() ? 0 : int(m_certificados.size());
}

int ModeloCertificados::columnCount(const QModelIndex& pai) const {
    return pai.isValid() ? 0 : 5;
}

QVariant ModeloCertificados::data(const QModelIndex& indice, int papel) const {
    if (!indice.isValid() || papel != Qt::DisplayRole)
        return {};
    const DadosCertificado& c = m_certificados.at(indice.row());
    switch (indice.column()) {
    case 0:
        return c.NumeroSerie;
    case 1:
        return c.RazaoSocial;
    case 2:
        return c.CNPJ;
    case 3:
        // Only the expiry is formatted, as day/month/year; the other columns are returned as
        // stored.
        return c.Validade.toString("dd/MM/yyyy");
    // Column 4, and any index above it, gives the issuer.
    default:
        return c.Emissor;
    }
}

QVariant ModeloCertificados::headerData(int secao, Qt::Orientation orientacao, int papel) const {
    static const char* const titulos[] = {"Número de Série", "Razão Social", "CNPJ", "Validade", "Emissor"};
    if (orientacao != Qt::Horizontal || papel != Qt::DisplayRole || secao < 0 || secao >= 5)
        return {};
    return QString(titulos[secao]);
}

TFrmSelecionaCertificado::TFrmSelecionaCertificado(QList<DadosCertificado> certificados, QObject* pai)
    : Tela(pai) {
    m_lista.Define(std::move(certificados));
}

QString TFrmSelecionaCertificado::Cabecalho() const {
    return QString::number(m_lista.rowCount()) + " - Certificados Encontrados...";
}

void TFrmSelecionaCertificado::DefineLinhaAtual(int linha) {
    // Rows outside the list are ignored, and choosing the same row emits nothing, so Alterada
    // fires only on a real move.
    if (linha < 0 || linha >= m_lista.rowCount() || linha == m_linha)
        return;
    m_linha = linha;
    emit Alterada();
}

void TFrmSelecionaCertificado::Confirma() {
    // With no rows nothing can be chosen: the screen stays open and Escolhido stays empty.
    if (m_lista.rowCount() == 0)
        return;
    m_escolhido = m_lista.Certificados().at(m_linha).NumeroSerie;
    Fecha(mrOk);
}

bool TFrmSelecionaCertificado::TeclaPressionada(int tecla, Qt::KeyboardModifiers) {
    if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
        Confirma();
        return true;
    }
    if (tecla == Qt::Key_Escape) {
        Fecha(mrCancel);
        return true;
    }
    return false;
}
