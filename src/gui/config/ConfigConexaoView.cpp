/*
 * Builds the connection settings dialog with one tab for the local connection and one for the back
 * office connection. Each tab has a database type, a local or remote choice, a server, a database
 * and a test button. Widget edits go straight to TFConfigConexao setters keyed by the tab number.
 * When the screen emits Alterada, Atualiza copies its state back into every widget. Keys go to the
 * screen first, and an unhandled Return moves focus forward instead of pressing a button.
 */
#include "gui/config/ConfigConexaoView.h"

#include "config/TFConfigConexao.h"
#include "gui/app/InteracaoQt.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

PDV_REGISTRA_TELA(TFConfigConexao, ConfigConexaoView)

ConfigConexaoView::ConfigConexaoView(TFConfigConexao& tela, QWidget* pai) : QDialog(pai), m_tela(tela) {
    setObjectName("TFConfigConexao");
    setWindowTitle(TFConfigConexao::Caption);
    auto* layout = new QVBoxLayout(this);
    m_abas = new QTabWidget(this);
    m_abas->addTab(CriaAba(TFConfigConexao::AbaLocal), "Conexão local (PDV)");
    m_abas->addTab(CriaAba(TFConfigConexao::AbaBalcao), "Conexão Servidor (ADM)");
    layout->addWidget(m_abas);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    m_confirma = new QPushButton("&Confirma (F12)", this);
    m_confirma->setObjectName("btnConfirma");
    // No button is auto-default, so Return on a focused button does not become a click. The key
    // reaches keyPressEvent, which moves focus instead.
    m_confirma->setAutoDefault(false);
    auto* cancela = new QPushButton("Ca&ncela (ESC)", this);
    cancela->setObjectName("btnCancela");
    cancela->setAutoDefault(false);
    connect(m_confirma, &QPushButton::clicked, &m_tela, &TFConfigConexao::Confirma);
    connect(cancela, &QPushButton::clicked, &m_tela, &TFConfigConexao::Cancela);
    botoes->addWidget(m_confirma);
    botoes->addWidget(cancela);
    layout->addLayout(botoes);

    // Every screen change refreshes all widgets, and this first call fills them before the dialog
    // is shown.
    connect(&m_tela, &Tela::Alterada, this, &ConfigConexaoView::Atualiza);
    Atualiza();
}

QWidget* ConfigConexaoView::CriaAba(int aba) {
    auto* pagina = new QWidget(this);
    auto* form = new QFormLayout(pagina);
    // aba indexes m_campos, which has two slots, so AbaLocal and AbaBalcao must be 0 and 1.
    Campos& c = m_campos[aba];

    c.sgbd = new QComboBox(pagina);
    // Object names carry the tab number so that findChild can resolve a focus request to one tab's
    // control.
    c.sgbd->setObjectName(QString("Sgbd%1").arg(aba));
    c.sgbd->addItems({"MYSQL", "FIREBIRD"});
    c.figura = new QLabel(pagina);
    c.figura->setObjectName(QString("FiguraSgbd%1").arg(aba));
    auto* linhaSgbd = new QHBoxLayout;
    linhaSgbd->addWidget(c.sgbd, 1);
    linhaSgbd->addWidget(c.figura);
    form->addRow("Banco de Dados (SGBD)", linhaSgbd);

    auto* tipo = new QGroupBox("Tipo de Coexão", pagina);
    auto* tipoLayout = new QHBoxLayout(tipo);
    c.local = new QRadioButton("Local", tipo);
    c.remota = new QRadioButton("Remota", tipo);
    c.local->setObjectName(QString("Local%1").arg(aba));
    c.remota->setObjectName(QString("Remota%1").arg(aba));
    tipoLayout->addWidget(c.local);
    tipoLayout->addWidget(c.remota);
    form->addRow(tipo);

    c.servidor = new QLineEdit(pagina);
    c.servidor->setObjectName(QString("Servidor%1").arg(aba));
    form->addRow("Nome ou IP do Servidor", c.servidor);

    c.banco = new QLineEdit(pagina);
    c.banco->setObjectName(QString("Banco%1").arg(aba));
    auto* escolhe = new QPushButton("...", pagina);
    escolhe->setAutoDefault(false);
    auto* linhaBanco = new QHBoxLayout;
    linhaBanco->addWidget(c.banco, 1);
    linhaBanco->addWidget(escolhe);
    form->addRow("Banco de Dados", linhaBanco);

    auto* testar = new QPushButton("Testar Conexão", pagina);
    testar->setObjectName(QString("Testar%1").arg(aba));
    testar->setAutoDefault(false);
    form->addRow(testar);

    connect(c.sgbd, &QComboBox::currentTextChanged, &m_tela,
            [this, aba](const QString& t) { m_tela.DefineSgbd(aba, t); });
    // Only Remota is connected. Local and Remota share a group box and are auto-exclusive, so
    // choosing Local unchecks Remota, and that reports false.
    connect(c.remota, &QRadioButton::toggled, &m_tela, [this, aba](bool r) { m_tela.DefineRemota(aba, r); });
    // textEdited fires only when the user types. The setText calls in Atualiza therefore never
    // echo back into the screen.
    connect(c.servidor, &QLineEdit::textEdited, &m_tela,
            [this, aba](const QString& t) { m_tela.DefineServidor(aba, t); });
    connect(c.banco, &QLineEdit::textEdited, &m_tela,
            [this, aba](const QString& t) { m_tela.DefineBancoDados(aba, t); });
    connect(escolhe, &QPushButton::clicked, &m_tela, [this, aba] { m_tela.EscolheBancoDados(aba); });
    connect(testar, &QPushButton::clicked, &m_tela, [this, aba] { m_tela.TestarConexao(aba); });
    return pagina;
}

void ConfigConexaoView::Atualiza() {
    for (int i : {TFConfigConexao::AbaLocal, TFConfigConexao::AbaBalcao}) {
        const TFConfigConexao::Aba& a = m_tela.aba(i);
        Campos& c = m_campos[i];
        // Combo and radio signals also fire on programmatic changes, so they are blocked while the
        // model state is written back.
        const QSignalBlocker b1(c.sgbd), b2(c.remota), b3(c.local);
        c.sgbd->setCurrentText(a.Sgbd);
        // Any value other than FIREBIRD shows the MySQL label.
        c.figura->setText(a.Sgbd == "FIREBIRD" ? "🔥 Firebird" : "🐬 MySQL");
        c.remota->setChecked(a.Remota);
        c.local->setChecked(!a.Remota);
        // The server can be edited only for remote connections.
        c.servidor->setEnabled(a.Remota);
        // The text is replaced only when it differs, so the cursor survives the refresh that the
        // user's own typing triggers.
        if (c.servidor->text() != a.Servidor)
            c.servidor->setText(a.Servidor);
        if (c.banco->text() != a.BancoDados)
            c.banco->setText(a.BancoDados);
    }
    m_confirma->setEnabled(m_tela.ConfirmaHabilitado());
    // Focus moves only when the requested object name changes, so repeated refreshes do not pull
    // focus back while the user moves between fields.
    if (m_tela.Foco() != m_focoAplicado) {
        m_focoAplicado = m_tela.Foco();
        if (QWidget* foco = findChild<QWidget*>(m_focoAplicado))
            foco->setFocus();
    }
}

void ConfigConexaoView::keyPressEvent(QKeyEvent* evento) {
    if (m_tela.TeclaPressionada(evento->key(), evento->modifiers()))
        return;
    if (evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter) {
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(evento);
}
