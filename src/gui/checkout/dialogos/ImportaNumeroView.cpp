#include "gui/checkout/dialogos/ImportaNumeroView.h"

#include "checkout/dialogos/TFImportaNumero.h"
#include "gui/app/InteracaoQt.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

PDV_REGISTRA_TELA(TFImportaNumero, ImportaNumeroView)

ImportaNumeroView::ImportaNumeroView(TFImportaNumero& tela, QWidget* pai)
    : JanelaDialogo(tela, tela.Caption, pai), m_tela(tela) {
    auto* layout = new QVBoxLayout(this);
    m_rotulo = new QLabel(this);
    m_rotulo->setObjectName("LabelEntrada");
    m_entrada = new QLineEdit(this);
    m_entrada->setObjectName("EditEntrada");
    m_entrada->setAlignment(Qt::AlignRight);
    m_entrada->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{0,9}"), m_entrada));
    layout->addWidget(m_rotulo);
    layout->addWidget(m_entrada);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    QPushButton* confirma = Botao("Confirmar (F12)", "btnConfirma");
    QPushButton* cancela = Botao("Cancela (ESC)", "btnCancela");
    botoes->addWidget(confirma);
    botoes->addWidget(cancela);
    layout->addLayout(botoes);

    connect(m_entrada, &QLineEdit::textEdited, &m_tela, &TFImportaNumero::DefineEntrada);
    connect(confirma, &QPushButton::clicked, &m_tela, &TFImportaNumero::Confirma);
    connect(cancela, &QPushButton::clicked, &m_tela, &TFImportaNumero::Cancela);
    AplicaCorJanela();
    Vincula();
}

bool ImportaNumeroView::Enter(const QString& controle) {
    if (controle != "EditEntrada")
        return false;
    m_tela.Confirma();
    return true;
}

void ImportaNumeroView::Atualiza() {
    setWindowTitle(m_tela.Caption);
    m_rotulo->setText(m_tela.LabelEntrada);
    if (m_entrada->text() != m_tela.EditEntrada())
        m_entrada->setText(m_tela.EditEntrada());
}
