/*
 * Builds the cash drawer setup dialog over a TFrmGaveta: a model list, an editable port list, a
 * speed line and a use check box. Each control writes its value straight into the screen's field,
 * and the Salvar and Abrir Gaveta buttons call the screen's actions. Atualiza reloads the controls
 * on Alterada with their signals blocked, and each key goes to the screen before the dialog.
 */
#include "gui/checkout/comandos/GavetaView.h"

#include "checkout/TFrmGaveta.h"
#include "gui/app/InteracaoQt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

PDV_REGISTRA_TELA(TFrmGaveta, GavetaView)

GavetaView::GavetaView(TFrmGaveta& tela, QWidget* pai) : QDialog(pai), m_tela(tela) {
    setObjectName("TFrmGaveta");
    setWindowTitle(TFrmGaveta::Caption);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_modelo = new QComboBox(this);
    m_modelo->setObjectName("ModeloGaveta");
    m_modelo->addItems(TFrmGaveta::Modelos());
    m_porta = new QComboBox(this);
    m_porta->setObjectName("Porta");
    m_porta->setEditable(true); // any device path, or file:/tcp:/cups: ports
    m_porta->addItems(TFrmGaveta::Portas());
    m_velocidade = new QLineEdit(this);
    m_velocidade->setObjectName("Velocidade");
    m_usa = new QCheckBox("Usa Gaveta", this);
    m_usa->setObjectName("UsaGaveta");
    form->addRow("&Modelo Gaveta", m_modelo);
    form->addRow("&Porta", m_porta);
    form->addRow("Velocidade", m_velocidade);
    form->addRow(m_usa);
    layout->addLayout(form);

    auto* botoes = new QHBoxLayout;
    auto* salvar = new QPushButton("Salvar", this);
    salvar->setObjectName("btnSalvar");
    // With autoDefault off, Enter in the speed line does not click either button.
    salvar->setAutoDefault(false);
    auto* abrir = new QPushButton("Abrir Gaveta", this);
    abrir->setObjectName("btnAbrirGaveta");
    abrir->setAutoDefault(false);
    botoes->addWidget(salvar);
    botoes->addWidget(abrir);
    layout->addLayout(botoes);

    connect(m_modelo, &QComboBox::currentTextChanged, &m_tela,
            [this](const QString& t) { m_tela.ModeloGaveta = t; });
    connect(m_porta, &QComboBox::currentTextChanged, &m_tela, [this](const QString& t) { m_tela.Porta = t; });
    // Only the user's typing reaches the screen; Atualiza's setText does not raise textEdited.
    connect(m_velocidade, &QLineEdit::textEdited, &m_tela,
            [this](const QString& t) { m_tela.Velocidade = t; });
    connect(m_usa, &QCheckBox::toggled, &m_tela, [this](bool marcado) { m_tela.UsaGaveta = marcado; });
    connect(salvar, &QPushButton::clicked, &m_tela, &TFrmGaveta::Salvar);
    connect(abrir, &QPushButton::clicked, &m_tela, &TFrmGaveta::AbrirGaveta);
    connect(&m_tela, &Tela::Alterada, this, &GavetaView::Atualiza);
    Atualiza();
}

void GavetaView::Atualiza() {
    // The speed line needs no blocker, because its connection listens only to user edits.
    const QSignalBlocker b1(m_modelo), b2(m_porta), b3(m_usa);
    // The model is found by text; a name missing from the list gives index -1, which leaves the
    // combo with no current item.
    m_modelo->setCurrentIndex(int(TFrmGaveta::Modelos().indexOf(m_tela.ModeloGaveta)));
    // On the editable port list, a text that is not in the list is still shown as the edit text.
    m_porta->setCurrentText(m_tela.Porta);
    // The text is set only when it differs, so the cursor stays put while the user types.
    if (m_velocidade->text() != m_tela.Velocidade)
        m_velocidade->setText(m_tela.Velocidade);
    m_usa->setChecked(m_tela.UsaGaveta);
}

void GavetaView::keyPressEvent(QKeyEvent* evento) {
    // A key the screen handles does not reach the dialog's default handling.
    if (m_tela.TeclaPressionada(evento->key(), evento->modifiers()))
        return;
    QDialog::keyPressEvent(evento);
}
