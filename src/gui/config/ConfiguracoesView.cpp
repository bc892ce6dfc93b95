/*
 * Builds the settings dialog: an application choice above six tabs of fields, each field bound to
 * a TFrmConfiguracoes column through its object name. Each binding helper connects the widget's
 * edit signal to a setter on the screen and appends a refresh closure to m_atualizacoes. On each
 * Alterada, Atualiza runs every closure, then refreshes the enable flags, certificate text,
 * script, logo, DAV list and focus. Atualiza reads members that the tab builders create, so it may
 * run only after all tabs exist, as the constructor ensures.
 */
#include "gui/config/ConfiguracoesView.h"

#include "config/TFrmConfiguracoes.h"
#include "gui/app/InteracaoQt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

PDV_REGISTRA_TELA(TFrmConfiguracoes, ConfiguracoesView)

namespace {

// Fields stretch to the full width, and labels stay beside their fields rather than wrapping above
// them.
QFormLayout* Formulario(QWidget* pagina) {
    auto* form = new QFormLayout(pagina);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->setRowWrapPolicy(QFormLayout::DontWrapRows);
    return form;
}

} // namespace

ConfiguracoesView::ConfiguracoesView(TFrmConfiguracoes& tela, QWidget* pai) : QDialog(pai), m_tela(tela) {
    setObjectName("TFrmConfiguracoes");
    setWindowTitle(TFrmConfiguracoes::Caption);
    resize(900, 640);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Aplicacao());
    m_abas = new QTabWidget(this);
    m_abas->addTab(AbaSat(), "SAT");
    m_abas->addTab(AbaNfce(), "NFC-e");
    m_abas->addTab(AbaTef(), "TEF");
    m_abas->addTab(AbaImpressao(), "Impressão");
    // The tab index is kept so that the DAV payment forms are loaded only when that tab is opened.
    m_abaDav = m_abas->addTab(AbaDav(), "Config. DAV para CF-e Automático");
    m_abas->addTab(AbaScript(), "Script");
    layout->addWidget(m_abas, 1);

    auto* rodape = new QHBoxLayout;
    rodape->addStretch();
    auto* salvar = Botao("Salvar Configurações", [this] { m_tela.SalvarConfiguracoes(); });
    salvar->setObjectName("btnSalvar");
    rodape->addWidget(salvar);
    layout->addLayout(rodape);

    // This fires on every tab switch, but only entering the DAV tab reloads the forms. With the
    // tabs added in this order, m_abaDav is 4, so switching to tab 4 calls CarregaFormasDav.
    connect(m_abas, &QTabWidget::currentChanged, this, [this](int aba) {
        if (aba == m_abaDav)
            m_tela.CarregaFormasDav();
    });
    connect(&m_tela, &Tela::Alterada, this, &ConfiguracoesView::Atualiza);
    connect(&m_tela, &TFrmConfiguracoes::TrazerParaFrente, this, [this] {
        raise();
        activateWindow();
    });
    // Fills every control from the screen once all tabs and refresh closures exist.
    Atualiza();
}

QWidget* ConfiguracoesView::Aplicacao() {
    auto* grupo = new QGroupBox("Aplicação Usada", this);
    auto* linha = new QHBoxLayout(grupo);
    for (const QString& aplicacao : TFrmConfiguracoes::Aplicacoes()) {
        auto* botao = new QRadioButton(aplicacao, grupo);
        botao->setObjectName("APLICACAO_" + aplicacao);
        // Qt does not enforce exclusivity here. The refresh closure checks only the button whose
        // text equals the APLICACAO value, so the model alone decides which button is shown
        // checked.
        botao->setAutoExclusive(false);
        linha->addWidget(botao);
        connect(botao, &QRadioButton::clicked, this,
                [this, aplicacao] { m_tela.DefineValor("APLICACAO", aplicacao); });
        m_atualizacoes.push_back([this, botao, aplicacao] {
            const QSignalBlocker b(botao);
            botao->setChecked(m_tela.Valor("APLICACAO") == aplicacao);
        });
    }
    linha->addStretch();
    return grupo;
}

QWidget* ConfiguracoesView::AbaSat() {
    auto* pagina = new QWidget(this);
    auto* form = Formulario(pagina);
    form->addRow("CNPJ Software House", Texto("CNPJSOFTWARE"));
    form->addRow("CNPJ Cliente", Texto("CNPJCLIENTE"));
    form->addRow("Insc. Estadual Cliente", Texto("IECLIENTE"));
    form->addRow("Insc. Municipal Cliente", Texto("IMCLIENTE"));
    form->addRow("Chave de Ativação", Texto("CHAVEATIVACAO"));
    form->addRow("Nº Caixa", Texto("NCAIXA"));
    form->addRow("Assinatura (344 Caracteres)", TextoLongo("ASSINATURA"));
    form->addRow("Regime Empresa", Escolha("REGIME"));
    form->addRow("Ambiente", Escolha("AMBIENTE"));
    form->addRow("Número de Série do Equipamento",
                 ComBotao(Texto("SERIE"), Botao("Obter", [this] { m_tela.ObterNumeroSerie(); })));
    form->addRow("Config. Balança", Texto("CODIFICACAO"));
    form->addRow("Versão", Texto("VERSAO"));
    form->addRow("Modelo SAT", Escolha("MOD"));
    auto* comandos = new QHBoxLayout;
    comandos->addWidget(Botao("Ativar SAT", [this] { m_tela.AtivarSAT(); }));
    comandos->addWidget(Botao("Associar Assinatura", [this] { m_tela.AssociarAssinatura(); }));
    comandos->addWidget(Botao("Configura Gaveta", [this] { m_tela.ConfiguraGaveta(); }));
    comandos->addWidget(Botao("Configura Balança", [this] { m_tela.ConfiguraBalanca(); }));
    comandos->addStretch();
    form->addRow(comandos);
    return pagina;
}

QWidget* ConfiguracoesView::AbaNfce() {
    auto* pagina = new QWidget(this);
    auto* form = Formulario(pagina);
    form->addRow("ID Token", Texto("IDTOKEN"));
    form->addRow("Token Sefaz", Texto("TOKEN"));
    auto* arquivo = Botao("...", [this] { m_tela.EscolheArquivoCertificado(); });
    arquivo->setObjectName("btnArquivoCertificado");
    form->addRow("Caminho Certificado", ComBotao(Texto("CAMINHO"), arquivo));
    // The second argument switches this field to password echo.
    form->addRow("Senha do Certificado", Texto("SENHA", true));
    auto* repositorio = Botao("...", [this] { m_tela.EscolheCertificadoRepositorio(); });
    repositorio->setObjectName("btnRepositorioCertificado");
    form->addRow("Número de Série", ComBotao(Texto("SERIECERT"), repositorio));
    // The certificate details are display-only, and Atualiza sets them from DadosCertificado on
    // every refresh.
    m_certificado = new QLabel(pagina);
    m_certificado->setObjectName("DadosCertificado");
    form->addRow("", m_certificado);
    form->addRow("UF", Texto("UF"));
    // The sale number and series are not generic columns; they have dedicated setters and getters,
    // so they get a hand-written refresh closure.
    auto* numero = new QLineEdit(pagina);
    numero->setObjectName("NumeroVenda");
    connect(numero, &QLineEdit::textEdited, &m_tela, &TFrmConfiguracoes::DefineNumeroVenda);
    auto* serie = new QLineEdit(pagina);
    serie->setObjectName("SerieNFCe");
    connect(serie, &QLineEdit::textEdited, &m_tela, &TFrmConfiguracoes::DefineSerieNFCe);
    // The text is compared first so that a refresh caused by typing does not reset it. setText
    // does not emit textEdited, so no signal blocker is needed.
    m_atualizacoes.push_back([this, numero, serie] {
        if (numero->text() != m_tela.NumeroVenda())
            numero->setText(m_tela.NumeroVenda());
        if (serie->text() != m_tela.SerieNFCe())
            serie->setText(m_tela.SerieNFCe());
    });
    form->addRow("Nº da Venda", numero);
    form->addRow("Série", serie);
    form->addRow("SSLLib", Escolha("SSLLIB"));
    form->addRow("CryptLib", Escolha("CRYPTLIB"));
    form->addRow("HttpLib", Escolha("HTTPLIB"));
    form->addRow("XMLSignLib", Escolha("XMLSIGNLIB"));
    // Kept so that Atualiza can enable this control according to SSLTypeHabilitado.
    m_sslType = Escolha("SSLTYPE");
    form->addRow("SSLType", m_sslType);
    form->addRow(Marca("CONFPIS", "Gerar TAG Pis/Cofins no XML"));
    form->addRow(Marca("USACERTBANCO", "Usar Certificado A1 Sem instalação"));
    form->addRow(Marca("VIAS", "Emite 2 vias quando estiver em Contingência"));
    form->addRow(Marca("VALIDARXML", "Validar XML antes de Enviar"));
    auto* comandos = new QHBoxLayout;
    comandos->addWidget(Botao("Obter dados do certificado digital A1 e testar Status de Serviço",
                              [this] { m_tela.TestarStatusServico(); }));
    comandos->addWidget(Botao("Verificar Todas NFC-e(s) Pend.", [this] { m_tela.InutilizaNumeracao(); }));
    comandos->addWidget(Indisponivel("Reprocessa Chaves"));
    comandos->addWidget(Indisponivel("Reprocessar Versão"));
    form->addRow(comandos);
    return pagina;
}

QWidget* ConfiguracoesView::AbaTef() {
    auto* pagina = new QWidget(this);
    auto* form = Formulario(pagina);
    form->addRow("Tipo TEF", Escolha("TPTEF"));
    form->addRow("Tempo de Espera", Texto("TEMPESPERA"));
    form->addRow("Número de Vias", Texto("NVIAS"));
    form->addRow("Tipo GP", Escolha("TPGP"));
    form->addRow("Espera STS", Texto("ESPSTS"));
    form->addRow("IP TEF Dedicado", Texto("IPTEF"));
    form->addRow("Qtde Cartões", Texto("QTDECARTOES"));
    return pagina;
}

QWidget* ConfiguracoesView::AbaImpressao() {
    auto* pagina = new QWidget(this);
    auto* layout = new QHBoxLayout(pagina);
    auto* esquerda = new QWidget(pagina);
    auto* form = Formulario(esquerda);
    form->addRow("Mostra Impressão", Escolha("MOSTRAIMPRESSAO"));
    form->addRow("Cupom Resumido", Escolha("RESUMIDO"));

    // Two radios represent one ESCPOS column: SIM means ESC/POS and NAO means standard printing.
    auto* escPos = new QRadioButton("Usar ESCPOS", esquerda);
    escPos->setObjectName("UsarEscPos");
    auto* padrao = new QRadioButton("Usar Impressão Padrão", esquerda);
    padrao->setObjectName("UsarImpressaoPadrao");
    // These radios are not auto-exclusive, so their checked state comes only from the refresh
    // closure below.
    for (QRadioButton* b : {escPos, padrao})
        b->setAutoExclusive(false);
    connect(escPos, &QRadioButton::clicked, this, [this] { m_tela.DefineValor("ESCPOS", "SIM"); });
    connect(padrao, &QRadioButton::clicked, this, [this] { m_tela.DefineValor("ESCPOS", "NAO"); });
    m_atualizacoes.push_back([this, escPos, padrao] {
        const QSignalBlocker b1(escPos), b2(padrao);
        escPos->setChecked(m_tela.Valor("ESCPOS") == "SIM");
        // Any value other than SIM checks standard printing, so exactly one of the two is checked
        // after each refresh.
        padrao->setChecked(m_tela.Valor("ESCPOS") != "SIM");
    });
    auto* modo = new QHBoxLayout;
    modo->addWidget(escPos);
    modo->addWidget(padrao);
    form->addRow(modo);
    form->addRow("Impressora", Impressoras());

    // Atualiza enables this group according to GrupoEscPosHabilitado.
    m_grupoEscPos = new QGroupBox("ESC/POS", esquerda);
    m_grupoEscPos->setObjectName("GrupoEscPos");
    auto* grupo = Formulario(m_grupoEscPos);
    grupo->addRow("Modelo", Escolha("MODELO"));
    grupo->addRow("Pag.codigo", Escolha("PAGCODIGO"));
    grupo->addRow("Colunas", Numero("COLUNAS"));
    grupo->addRow("Espaços", Numero("LINHAS"));
    grupo->addRow("Pular", Numero("PULAR"));
    form->addRow(m_grupoEscPos);

    form->addRow(Marca("IMPLINHA", "Imprime em uma Linha"));
    // Kept so that Atualiza can enable the 58mm option from the screen.
    m_mm = Marca("MM", "Impressora 58mm");
    form->addRow(m_mm);
    form->addRow(Marca("TERMICA", "Utilizar Impressão térmica da nota promissória"));
    auto* lanca = new QComboBox(esquerda);
    lanca->setObjectName("LancaContasReceber");
    lanca->addItems({"SIM", "NAO"});
    // This combo uses a dedicated setter and getter instead of DefineValor and Valor.
    connect(lanca, &QComboBox::currentTextChanged, &m_tela, &TFrmConfiguracoes::DefineLancaContasReceber);
    m_atualizacoes.push_back([this, lanca] {
        const QSignalBlocker b(lanca);
        lanca->setCurrentText(m_tela.LancaContasReceber());
    });
    form->addRow("Lança no Contas à Receber", lanca);
    layout->addWidget(esquerda, 1);

    auto* direita = new QWidget(pagina);
    auto* margens = Formulario(direita);
    margens->addRow("Largura", Texto("LARGURA"));
    margens->addRow("Topo", Texto("TOPO"));
    margens->addRow("Fundo", Texto("FUNDO"));
    margens->addRow("Esquerda", Texto("ESQUERDA"));
    margens->addRow("Direita", Texto("DIREITA"));
    m_logotipo = new QLabel(direita);
    m_logotipo->setObjectName("Logotipo");
    // The fixed size gives AtualizaLogotipo a known box to scale the image into.
    m_logotipo->setFixedSize(240, 120);
    m_logotipo->setFrameShape(QFrame::Box);
    m_logotipo->setAlignment(Qt::AlignCenter);
    margens->addRow(m_logotipo);
    margens->addRow(Botao("Insere Logotipo", [this] { m_tela.InsereLogotipo(); }));
    margens->addRow(Botao("Remove Logotipo", [this] { m_tela.RemoveLogotipo(); }));
    margens->addRow(Botao("Teste de Impressão", [this] { m_tela.TesteImpressao(); }));
    layout->addWidget(direita);
    return pagina;
}

QWidget* ConfiguracoesView::AbaDav() {
    auto* pagina = new QWidget(this);
    auto* form = Formulario(pagina);
    form->addRow(Marca("DAVAUTO", "Ativar Emissão de CF-e Automática"));
    // Texto always creates a QLineEdit, so this downcast holds. The mask takes three
    // colon-separated pairs of digits, with the first digit optional and underscore shown for
    // blanks.
    auto* tempo = static_cast<QLineEdit*>(Texto("DAVTEMPO"));
    tempo->setInputMask("90:00:00;_");
    form->addRow("Intervalo de Tempo", tempo);
    m_formasDav = new QListWidget(pagina);
    m_formasDav->setObjectName("FormasDav");
    // A user check toggle reports the item's row and its new state. AtualizaFormasDav blocks this
    // signal while it writes, so only user changes reach MarcaFormaDav.
    connect(m_formasDav, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        m_tela.MarcaFormaDav(m_formasDav->row(item), item->checkState() == Qt::Checked);
    });
    form->addRow(m_formasDav);
    return pagina;
}

QWidget* ConfiguracoesView::AbaScript() {
    auto* pagina = new QWidget(this);
    auto* layout = new QVBoxLayout(pagina);
    layout->addWidget(new QLabel("Script a ser executado", pagina));
    m_script = new QPlainTextEdit(pagina);
    m_script->setObjectName("Script");
    // textChanged fires on every edit, so the screen always holds the current script. Atualiza
    // blocks it while writing text back.
    connect(m_script, &QPlainTextEdit::textChanged, this,
            [this] { m_tela.DefineScript(m_script->toPlainText()); });
    layout->addWidget(m_script, 1);
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(Botao("Executa Consulta", [this] { m_tela.ExecutaConsulta(); }));
    botoes->addWidget(Botao("Executa Script", [this] { m_tela.ExecutaScript(); }));
    botoes->addStretch();
    layout->addLayout(botoes);
    auto* grade = new QTableView(pagina);
    grade->setObjectName("ResultadoConsulta");
    // The grid shows the screen's own result model, so query results appear without any refresh
    // closure.
    grade->setModel(&m_tela.ResultadoConsulta());
    grade->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    layout->addWidget(grade, 2);
    return pagina;
}

// The object name is the column name, which is also how the screen's focus requests find this
// field.
QWidget* ConfiguracoesView::Texto(const char* coluna, bool senha) {
    auto* campo = new QLineEdit(this);
    campo->setObjectName(coluna);
    if (senha)
        campo->setEchoMode(QLineEdit::Password);
    const QString nome = coluna;
    // textEdited fires only on user edits, so writes from the refresh closure do not loop back.
    connect(campo, &QLineEdit::textEdited, this,
            [this, nome](const QString& t) { m_tela.DefineValor(nome, t); });
    // The text is replaced only when it differs, so the cursor is not reset while the user types.
    m_atualizacoes.push_back([this, campo, nome] {
        if (campo->text() != m_tela.Valor(nome))
            campo->setText(m_tela.Valor(nome));
    });
    return campo;
}

// QPlainTextEdit has no user-only edit signal. Its textChanged also fires on setPlainText, which
// is why the refresh blocks it.
QWidget* ConfiguracoesView::TextoLongo(const char* coluna) {
    auto* campo = new QPlainTextEdit(this);
    campo->setObjectName(coluna);
    // Capped at 70 pixels so that the long signature does not stretch the form.
    campo->setMaximumHeight(70);
    const QString nome = coluna;
    connect(campo, &QPlainTextEdit::textChanged, this,
            [this, campo, nome] { m_tela.DefineValor(nome, campo->toPlainText()); });
    m_atualizacoes.push_back([this, campo, nome] {
        if (campo->toPlainText() != m_tela.Valor(nome)) {
            const QSignalBlocker b(campo);
            campo->setPlainText(m_tela.Valor(nome));
        }
    });
    return campo;
}

QWidget* ConfiguracoesView::Escolha(const char* coluna) {
    auto* campo = new QComboBox(this);
    campo->setObjectName(coluna);
    const QString nome = coluna;
    // Items come from the screen for each column, and the index is exchanged rather than the text:
    // Escolhe receives the row and Indice returns it.
    campo->addItems(TFrmConfiguracoes::Escolhas(nome));
    connect(campo, &QComboBox::currentIndexChanged, this, [this, nome](int i) { m_tela.Escolhe(nome, i); });
    m_atualizacoes.push_back([this, campo, nome] {
        const QSignalBlocker b(campo);
        campo->setCurrentIndex(m_tela.Indice(nome));
    });
    return campo;
}

QWidget* ConfiguracoesView::Marca(const char* coluna, const QString& rotulo) {
    auto* campo = new QCheckBox(rotulo, this);
    campo->setObjectName(coluna);
    const QString nome = coluna;
    connect(campo, &QCheckBox::toggled, this,
            [this, nome](bool marcada) { m_tela.DefineValor(nome, marcada ? "SIM" : "NAO"); });
    m_atualizacoes.push_back([this, campo, nome] {
        const QSignalBlocker b(campo);
        campo->setChecked(m_tela.Valor(nome) == "SIM");
    });
    return campo;
}

QWidget* ConfiguracoesView::Numero(const char* coluna) {
    auto* campo = new QSpinBox(this);
    campo->setObjectName(coluna);
    // The range is 0 to 999. A stored value that is not a number reads as 0 through toInt.
    campo->setRange(0, 999);
    const QString nome = coluna;
    connect(campo, &QSpinBox::valueChanged, this,
            [this, nome](int valor) { m_tela.DefineValor(nome, QString::number(valor)); });
    m_atualizacoes.push_back([this, campo, nome] {
        const QSignalBlocker b(campo);
        campo->setValue(m_tela.Valor(nome).toInt());
    });
    return campo;
}

QComboBox* ConfiguracoesView::Impressoras() {
    auto* campo = new QComboBox(this);
    campo->setObjectName("IMPRESSORA");
    // The combo is editable, so a printer name that is not in the list can be typed.
    // currentTextChanged reports both typing and choosing from the list.
    campo->setEditable(true);
    connect(campo, &QComboBox::currentTextChanged, this,
            [this](const QString& t) { m_tela.DefineValor("IMPRESSORA", t); });
    m_atualizacoes.push_back([this, campo] {
        const QSignalBlocker b(campo);
        // The items are rebuilt only when they differ from the screen's list. For example, the
        // same printers in the same order leave the combo untouched.
        const QStringList lista = m_tela.Impressoras();
        QStringList atuais;
        for (int i = 0; i < campo->count(); ++i)
            atuais << campo->itemText(i);
        if (atuais != lista) {
            campo->clear();
            campo->addItems(lista);
        }
        // Set after the list so that a rebuilt combo still shows the stored printer, even one that
        // is not in the list.
        if (campo->currentText() != m_tela.Valor("IMPRESSORA"))
            campo->setCurrentText(m_tela.Valor("IMPRESSORA"));
    });
    return campo;
}

QWidget* ConfiguracoesView::ComBotao(QWidget* campo, QWidget* botao) {
    auto* linha = new QWidget(this);
    linha->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* layout = new QHBoxLayout(linha);
    // Zero margins keep the field aligned with the plain fields in the same form.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(campo, 1);
    layout->addWidget(botao);
    return linha;
}

QWidget* ConfiguracoesView::Botao(const QString& texto, std::function<void()> acao) {
    auto* botao = new QPushButton(texto, this);
    // Not auto-default, so Return does not click the button and keyPressEvent can move focus
    // instead.
    botao->setAutoDefault(false);
    // The action is captured by value, so it lives as long as the connection does.
    connect(botao, &QPushButton::clicked, this, [acao] { acao(); });
    return botao;
}

// The NFC-e service commands are not part of this version: their buttons are shown disabled.
QWidget* ConfiguracoesView::Indisponivel(const QString& texto) {
    auto* botao = new QPushButton(texto, this);
    botao->setAutoDefault(false);
    botao->setEnabled(false);
    botao->setToolTip("Ainda não disponível nesta tela");
    return botao;
}

void ConfiguracoesView::Atualiza() {
    for (const auto& atualiza : m_atualizacoes)
        atualiza();
    // The enable flags are recomputed on every refresh, after the values they depend on have been
    // written.
    m_grupoEscPos->setEnabled(m_tela.GrupoEscPosHabilitado());
    m_mm->setEnabled(m_tela.Impressora58mmHabilitada());
    m_sslType->setEnabled(m_tela.SSLTypeHabilitado());
    m_certificado->setText(m_tela.DadosCertificado());
    // Compared first so that typing in the script does not have its cursor reset by the refresh it
    // triggers.
    if (m_script->toPlainText() != m_tela.Script()) {
        const QSignalBlocker b(m_script);
        m_script->setPlainText(m_tela.Script());
    }
    AtualizaLogotipo();
    AtualizaFormasDav();
    // Focus moves only on a new request, so frequent refreshes do not keep stealing it.
    if (m_tela.Foco() != m_focoAplicado) {
        m_focoAplicado = m_tela.Foco();
        if (QWidget* foco = findChild<QWidget*>(m_focoAplicado))
            foco->setFocus();
    }
}

void ConfiguracoesView::AtualizaLogotipo() {
    // The logo path is compared with the one shown, so the image is loaded and scaled only when it
    // changes.
    if (m_logotipoMostrado == m_tela.Logotipo())
        return;
    m_logotipoMostrado = m_tela.Logotipo();
    const QPixmap imagem(m_logotipoMostrado);
    // A path that does not load as an image clears the label.
    if (imagem.isNull())
        m_logotipo->clear();
    else
        m_logotipo->setPixmap(
            imagem.scaled(m_logotipo->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void ConfiguracoesView::AtualizaFormasDav() {
    // Blocked so that writing text and check states does not emit itemChanged and call
    // MarcaFormaDav.
    const QSignalBlocker b(m_formasDav);
    const auto& formas = m_tela.FormasDav();
    // Items are recreated only when the count changes; otherwise the existing items are kept and
    // only updated. For example, 5 items shown and 5 forms returned keeps all 5 items and rewrites
    // their text and state.
    if (m_formasDav->count() != formas.size()) {
        m_formasDav->clear();
        for (const auto& forma : formas) {
            auto* item = new QListWidgetItem(forma.descricao, m_formasDav);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        }
    }
    for (int i = 0; i < formas.size(); ++i) {
        m_formasDav->item(i)->setText(formas[i].descricao);
        m_formasDav->item(i)->setCheckState(formas[i].marcada ? Qt::Checked : Qt::Unchecked);
    }
}

void ConfiguracoesView::keyPressEvent(QKeyEvent* evento) {
    // The screen sees the key first, and a true result consumes it.
    if (m_tela.TeclaPressionada(evento->key(), evento->modifiers()))
        return;
    // An unhandled Return or Enter acts like Tab and moves to the next field.
    if (evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter) {
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(evento);
}
