/*
 * Builds the scale setup dialog over a TForm5: combo boxes for the model and serial settings, a
 * reading section, and buttons connected directly to the screen's actions. Each control writes
 * straight into a TForm5 field, as an index or as text depending on the field's type. Atualiza
 * reloads every control whenever the screen emits Alterada, blocking the controls' signals so the
 * reload does not write back. While the scale is active, the settings panel and Ativar are
 * disabled.
 */
#include "gui/checkout/comandos/BalancaView.h"

#include "checkout/TForm5.h"
#include "gui/app/InteracaoQt.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

PDV_REGISTRA_TELA(TForm5, BalancaView)

BalancaView::BalancaView(TForm5& tela, QWidget* pai) : QDialog(pai), m_tela(tela) {
    setObjectName("TForm5");
    setWindowTitle(TForm5::Caption);
    auto* layout = new QVBoxLayout(this);

    // The panel must exist before the Lista calls, because Lista parents each combo box to
    // m_painel.
    m_painel = new QGroupBox(this);
    auto* form = new QFormLayout(m_painel);
    m_modelo = Lista("Modelo", NomesModelosBalanca());
    // Only the port list is editable, so any port name can be typed.
    m_porta = Lista("PortaSerial", TForm5::Portas(), true);
    m_baud = Lista("BaudRate", TForm5::BaudRates());
    m_dataBits = Lista("DataBits", TForm5::DataBitsLista());
    m_paridade = Lista("Parity", TForm5::Paridades());
    m_handshake = Lista("Handshaking", TForm5::Handshakes());
    m_stopBits = Lista("StopBits", TForm5::StopBitsLista());
    m_usa = Lista("UsaBalancaSerial", TForm5::Usos());
    form->addRow("Balanca", m_modelo);
    form->addRow("Porta Serial", m_porta);
    form->addRow("Baud rate", m_baud);
    form->addRow("Data Bits", m_dataBits);
    form->addRow("Parity", m_paridade);
    form->addRow("Handshaking", m_handshake);
    form->addRow("Stop Bits", m_stopBits);
    form->addRow("Usa Balança Serial", m_usa);
    layout->addWidget(m_painel);

    auto* leitura = new QFormLayout;
    m_timeOut = new QLineEdit(this);
    m_timeOut->setObjectName("TimeOut");
    m_monitorar = new QCheckBox("Monitorar a Balança", this);
    m_monitorar->setObjectName("MonitorarBalanca");
    m_peso = new QLabel(this);
    m_peso->setObjectName("UltimoPesoLido");
    m_resposta = new QLabel(this);
    m_resposta->setObjectName("UltimaResposta");
    m_mensagem = new QPlainTextEdit(this);
    m_mensagem->setObjectName("Mensagem");
    m_mensagem->setReadOnly(true);
    leitura->addRow("TimeOut", m_timeOut);
    leitura->addRow(m_monitorar);
    leitura->addRow("Ultimo Peso Lido:", m_peso);
    leitura->addRow("Ultima Resposta", m_resposta);
    leitura->addRow("Mensagem", m_mensagem);
    layout->addLayout(leitura);

    auto* botoes = new QHBoxLayout;
    const auto botao = [&](const char* texto, const char* nome) {
        auto* b = new QPushButton(texto, this);
        b->setObjectName(nome);
        // With autoDefault off, Enter in the timeout field does not click any of these buttons.
        b->setAutoDefault(false);
        botoes->addWidget(b);
        return b;
    };
    m_ativar = botao("Ativar", "btnAtivar");
    m_desativar = botao("Desativar", "btnDesativar");
    m_lerPeso = botao("Ler Peso", "btnLerPeso");
    auto* salvar = botao("Salva Configurações", "btnSalvar");
    auto* sair = botao("Sair", "btnSair");
    layout->addLayout(botoes);

    // Index-bound fields store the item's position, so the order of each list must match the
    // screen's numbering for that field.
    const auto indice = [this](QComboBox* lista, int TForm5::*campo) {
        connect(lista, &QComboBox::currentIndexChanged, &m_tela, [this, campo](int i) { m_tela.*campo = i; });
    };
    // Text-bound fields store the shown text, including text typed into the editable port list.
    const auto texto = [this](QComboBox* lista, QString TForm5::*campo) {
        connect(lista, &QComboBox::currentTextChanged, &m_tela,
                [this, campo](const QString& t) { m_tela.*campo = t; });
    };
    indice(m_modelo, &TForm5::Modelo);
    indice(m_paridade, &TForm5::Parity);
    indice(m_handshake, &TForm5::Handshaking);
    indice(m_stopBits, &TForm5::StopBits);
    texto(m_porta, &TForm5::PortaSerial);
    texto(m_baud, &TForm5::BaudRate);
    texto(m_dataBits, &TForm5::DataBits);
    texto(m_usa, &TForm5::UsaBalancaSerial);
    // textEdited is raised only by the user's typing, so Atualiza's setText does not write back;
    // for that reason m_timeOut needs no blocker.
    connect(m_timeOut, &QLineEdit::textEdited, &m_tela, [this](const QString& t) { m_tela.TimeOut = t; });
    connect(m_monitorar, &QCheckBox::toggled, &m_tela, [this](bool m) { m_tela.MonitorarBalanca = m; });
    connect(m_ativar, &QPushButton::clicked, &m_tela, &TForm5::Ativar);
    connect(m_desativar, &QPushButton::clicked, &m_tela, &TForm5::Desativar);
    connect(m_lerPeso, &QPushButton::clicked, &m_tela, &TForm5::LerPeso);
    connect(salvar, &QPushButton::clicked, &m_tela, &TForm5::SalvaConfiguracoes);
    connect(sair, &QPushButton::clicked, &m_tela, &TForm5::Sair);
    connect(&m_tela, &Tela::Alterada, this, &BalancaView::Atualiza);
    Atualiza();
}

QComboBox* BalancaView::Lista(const char* nome, const QStringList& itens, bool editavel) {
    auto* lista = new QComboBox(m_painel);
    lista->setObjectName(nome);
    lista->setEditable(editavel);
    lista->addItems(itens);
    return lista;
}

void BalancaView::Atualiza() {
    // The blockers stop the controls' change signals while the screen's values are loaded, so
    // loading does not write back into the screen.
    const QSignalBlocker b1(m_modelo), b2(m_porta), b3(m_baud), b4(m_dataBits), b5(m_paridade),
        b6(m_handshake), b7(m_stopBits), b8(m_usa), b9(m_monitorar);
    m_modelo->setCurrentIndex(m_tela.Modelo);
    m_porta->setCurrentText(m_tela.PortaSerial);
    m_baud->setCurrentText(m_tela.BaudRate);
    m_dataBits->setCurrentText(m_tela.DataBits);
    m_paridade->setCurrentIndex(m_tela.Parity);
    m_handshake->setCurrentIndex(m_tela.Handshaking);
    m_stopBits->setCurrentIndex(m_tela.StopBits);
    m_usa->setCurrentText(m_tela.UsaBalancaSerial);
    // The text is set only when it differs, so the cursor stays put while the user types.
    if (m_timeOut->text() != m_tela.TimeOut)
        m_timeOut->setText(m_tela.TimeOut);
    m_monitorar->setChecked(m_tela.MonitorarBalanca);
    m_peso->setText(m_tela.UltimoPesoLido);
    m_resposta->setText(m_tela.UltimaResposta);
    // Line breaks given as \r\n are shown as plain newlines.
    m_mensagem->setPlainText(QString(m_tela.Mensagem).replace("\r\n", "\n"));
    const bool ativa = m_tela.Ativa();
    m_ativar->setEnabled(!ativa);
    // The whole settings panel is disabled while the scale is active, so its settings cannot be
    // changed then.
    m_painel->setEnabled(!ativa);
    m_desativar->setEnabled(ativa);
    m_lerPeso->setEnabled(ativa);
}

void BalancaView::closeEvent(QCloseEvent* evento) {
    // The screen's FormClose runs before the dialog closes.
    m_tela.FormClose();
    QDialog::closeEvent(evento);
}
