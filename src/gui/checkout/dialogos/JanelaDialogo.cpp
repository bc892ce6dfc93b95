/*
 * Supplies the shared machinery of the dialog windows. Helpers build buttons, labels, grids and
 * the confirm row. Vincula ties each refresh to the view-model's Alterada signal. keyPressEvent
 * and reject offer keys to the view-model before Qt's defaults. Focus moves only when the
 * view-model's request count changes, so a refresh does not take back focus the user moved.
 */
#include "gui/checkout/dialogos/JanelaDialogo.h"

#include "Util/TelaDialogo.h"
#include "app/Contexto.h"
#include "checkout/dialogos/GradePesquisa.h"
#include "checkout/dialogos/SessaoDialogos.h"
#include "config/TParametrosSistema.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>

namespace {

// The current row in bold (and larger, for the product search).
class DelegadoLinha : public QStyledItemDelegate {
public:
    DelegadoLinha(bool destaque, QObject* pai) : QStyledItemDelegate(pai), m_destaque(destaque) {}

protected:
    void initStyleOption(QStyleOptionViewItem* opcao, const QModelIndex& indice) const override {
        QStyledItemDelegate::initStyleOption(opcao, indice);
        if (!(opcao->state & QStyle::State_Selected))
            return;
        opcao->font.setBold(true);
        if (m_destaque) {
            opcao->font.setFamily("Arial");
            opcao->font.setPointSize(12);
        }
    }

private:
    bool m_destaque;
};

} // namespace

JanelaDialogo::JanelaDialogo(TelaDialogo& tela, const QString& titulo, QWidget* pai)
    : QDialog(pai), m_tela(tela) {
    setObjectName(tela.metaObject()->className());
    setWindowTitle(titulo);
}

bool JanelaDialogo::Enter(const QString&) {
    return false;
}

void JanelaDialogo::Vincula() {
    // Each change re-reads the view-model and then applies any new focus request; the direct calls
    // below fill the window before it is shown.
    connect(&m_tela, &Tela::Alterada, this, [this] {
        Atualiza();
        AplicaFoco();
    });
    Atualiza();
    AplicaFoco();
}

QPushButton* JanelaDialogo::Botao(const QString& texto, const QString& nome) {
    auto* botao = new QPushButton(texto, this);
    botao->setObjectName(nome);
    // With autoDefault off, a focused button ignores Enter, so the key propagates to
    // keyPressEvent, which clicks the button itself.
    botao->setAutoDefault(false);
    return botao;
}

QHBoxLayout* JanelaDialogo::LinhaConfirmaCancela(TelaConfirmacao& tela, QWidget* esquerda) {
    auto* linha = new QHBoxLayout;
    if (esquerda)
        linha->addWidget(esquerda, 1);
    else
        linha->addStretch();
    QPushButton* confirma = Botao("Confirmar (F12)", "btnConfirma");
    QPushButton* cancela = Botao("Cancela (ESC)", "btnCancela");
    linha->addWidget(confirma);
    linha->addWidget(cancela);
    connect(confirma, &QPushButton::clicked, &tela, &TelaConfirmacao::ConfirmarClick);
    connect(cancela, &QPushButton::clicked, &tela, &TelaConfirmacao::Cancela);
    return linha;
}

QLabel* JanelaDialogo::Rotulo(const QString& nome) {
    auto* rotulo = new QLabel(this);
    rotulo->setObjectName(nome);
    return rotulo;
}

void JanelaDialogo::MostraTexto(QLineEdit* campo, const QString& texto) {
    // Equal text is skipped so the cursor and selection survive when the view-model echoes back
    // what the user just typed.
    if (campo->text() != texto)
        campo->setText(texto);
}

QTableView* JanelaDialogo::Grade(QAbstractItemModel& modelo, bool destaque) {
    auto* grade = new QTableView(this);
    grade->setObjectName("Grade");
    grade->setModel(&modelo);
    grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    grade->setSelectionMode(QAbstractItemView::SingleSelection);
    grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grade->verticalHeader()->hide();
    grade->horizontalHeader()->setStretchLastSection(true);
    grade->setItemDelegate(new DelegadoLinha(destaque, grade));
    QPalette cores = grade->palette();
    // Highlight grids use the palette's tooltip colour; others use the settings' SELECAO converted
    // by CorWindows. An invalid colour keeps the default palette.
    const QColor selecao =
        destaque ? cores.color(QPalette::ToolTipBase) : CorWindows(ParametrosSistema().SELECAO);
    if (selecao.isValid()) {
        cores.setColor(QPalette::Highlight, selecao);
        cores.setColor(QPalette::HighlightedText, Qt::black);
        grade->setPalette(cores);
    }
    if (auto* pesquisa = qobject_cast<GradePesquisa*>(&modelo))
        connect(grade->horizontalHeader(), &QHeaderView::sectionClicked, pesquisa,
                &GradePesquisa::OrdenaPorTitulo);
    return grade;
}

void JanelaDialogo::SelecionaLinha(QTableView* grade, int linha) {
    // This skips rows out of range, such as -1 or a row past a shrunken model, and the row that is
    // already current.
    if (linha < 0 || linha >= grade->model()->rowCount() || grade->currentIndex().row() == linha)
        return;
    grade->setCurrentIndex(grade->model()->index(linha, 0));
}

void JanelaDialogo::AplicaCorJanela() {
    const QColor cor = CorWindows(CorJanelasInternas());
    if (!cor.isValid())
        return;
    QPalette cores = palette();
    cores.setColor(QPalette::Window, cor);
    setPalette(cores);
    setAutoFillBackground(true);
}

// Order: a focused button takes Enter first, then the focused control's Enter override. Next, the
// view-model sees every remaining key, Enter included. An unused Enter moves focus to the next
// control; other keys go to QDialog, which turns Esc into reject.
void JanelaDialogo::keyPressEvent(QKeyEvent* evento) {
    const bool enter = evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter;
    if (auto* botao = qobject_cast<QPushButton*>(focusWidget()); enter && botao) {
        botao->click();
        return;
    }
    if (enter && focusWidget() && Enter(focusWidget()->objectName()))
        return;
    if (m_tela.TeclaPressionada(evento->key(), evento->modifiers()))
        return;
    if (enter) {
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(evento);
}

// Esc and the title-bar close both come here. Esc is offered to the view-model, and the window
// closes only if it declines.
void JanelaDialogo::reject() {
    if (!m_tela.TeclaPressionada(Qt::Key_Escape, Qt::NoModifier))
        QDialog::reject();
}

void JanelaDialogo::AplicaFoco() {
    // m_focoAplicado starts at -1, so any first request count other than -1 is applied. After
    // that, only a changed count moves focus.
    if (m_tela.PedidosFoco() == m_focoAplicado)
        return;
    m_focoAplicado = m_tela.PedidosFoco();
    // Foco names the control by object name. With no match, focus stays where it is, yet the
    // request still counts as applied.
    QWidget* controle = findChild<QWidget*>(m_tela.Foco());
    if (!controle)
        return;
    controle->setFocus();
    if (auto* campo = qobject_cast<QLineEdit*>(controle))
        campo->selectAll();
}
