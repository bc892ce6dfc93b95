/*
 * Supplies the parts of a search window. The box sends edits to DefineLocaliza, and its button
 * calls BotaoLocalizaClick. The results grid sits over the view-model's Grade model, with its
 * current row kept in step both ways. Atualiza uses both m_localiza and m_grade, so both must
 * exist before Vincula.
 */
#include "gui/checkout/dialogos/JanelaPesquisa.h"

#include "checkout/dialogos/TelaPesquisa.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

JanelaPesquisa::JanelaPesquisa(TelaPesquisa& tela, const QString& titulo, QWidget* pai)
    : JanelaDialogo(tela, titulo, pai), m_tela(tela) {}

QLineEdit* JanelaPesquisa::CampoLocaliza(QWidget* pai) {
    // The caller gives the parent so the box can sit inside a group box, as the product search
    // does.
    m_localiza = new QLineEdit(pai);
    m_localiza->setObjectName("EditLocaliza");
    connect(m_localiza, &QLineEdit::textEdited, &m_tela, &TelaPesquisa::DefineLocaliza);
    return m_localiza;
}

QPushButton* JanelaPesquisa::BotaoLocaliza(const QString& texto) {
    QPushButton* localizar = Botao(texto, "btnLocaliza");
    connect(localizar, &QPushButton::clicked, &m_tela, &TelaPesquisa::BotaoLocalizaClick);
    return localizar;
}

QTableView* JanelaPesquisa::GradeResultados(bool destaque) {
    m_grade = Grade(m_tela.Grade, destaque);
    // The first column takes the spare width.
    m_grade->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    connect(m_grade->selectionModel(), &QItemSelectionModel::currentRowChanged, &m_tela,
            [this](const QModelIndex& linha) { m_tela.DefineLinhaAtual(linha.row()); });
    return m_grade;
}

// Enter in the box runs the search, and Enter in the grid confirms the current row.
bool JanelaPesquisa::Enter(const QString& controle) {
    if (controle == "EditLocaliza")
        m_tela.EnterLocaliza();
    else if (controle == "Grade")
        m_tela.ConfirmarClick();
    else
        return false;
    return true;
}

void JanelaPesquisa::Atualiza() {
    MostraTexto(m_localiza, m_tela.EditLocaliza());
    SelecionaLinha(m_grade, m_tela.LinhaAtual());
}
