/*
 * Fixture helpers that turn the demo installation into a store selling through the SAT emulator or
 * issuing NFC-e through a local SEFAZ. SetUp runs first: it exports the emulator's folder, logs
 * the checkout operator in and writes the configuration row; PreparaSAT or IniciaNFCe then build
 * on that state. Sales are made in two steps: NovaVenda stores a header, and AdicionaItem and
 * AdicionaPagamento append to its in-memory lists only. The printer is a file in the installation
 * folder, which Impresso reads back. Configura and Local reach the local database through the
 * shared ambiente.
 */
#include "AmbienteFiscal.h"

#include "SefazLocal.h"
#include "config/ArquivoIni.h"
#include "config/BancoFirebird.h"
#include "config/Segredo.h"
#include "config/TFDataModule.h"
#include "config/TFDataModuleConexao.h"
#include "fiscal/EmissorFiscal.h"
#include "persistence/TSessaoUsuario.h"
#include "persistence/controller/TVendaController.h"

#include <QDateTime>
#include <QFile>

void AmbienteFiscal::SetUp() {
    // If the temporary folder could not be created, the emulator would have nowhere to keep its
    // state, so SetUp stops here before anything is configured.
    ASSERT_TRUE(pastaSAT.isValid());
    // Set before any of the configuration below, so every later SAT call in the test runs with
    // this fixture's folder in the environment.
    qputenv("SATEMULADOR_PASTA", pastaSAT.path().toUtf8());
    EntraOperadorCaixa();
    // the demo data leaves the activation code to the installation, which stores it encrypted
    Configura(QStringLiteral("CHAVEATIVACAO"), Segredo::Cifra(QStringLiteral("12345678")));
    // The library path comes from the SATEMULADOR_BIBLIOTECA macro given at build time.
    Configura(QStringLiteral("BIBLIOTECASAT"), QStringLiteral(SATEMULADOR_BIBLIOTECA));
    // The file: prefix turns the printer into the file at ArquivoImpressora(), which Impresso()
    // and the tests' ImpressoPor read back.
    Configura(QStringLiteral("IMPRESSORA"), QStringLiteral("file:") + ArquivoImpressora());
    Configura(QStringLiteral("ESCPOS"), QStringLiteral("SIM"));
    Configura(QStringLiteral("VALIDARXML"), QStringLiteral("SIM"));
}

SAT& AmbienteFiscal::Sat() {
    return FDataModule().ACBrSAT1;
}

void AmbienteFiscal::PreparaSAT() {
    // The failure message is the last one the interaction recorded. An ASSERT here returns only
    // from this helper, so callers that must stop on failure need ASSERT_NO_FATAL_FAILURE.
    ASSERT_TRUE(GetEmissorFiscal().ConfiguraSAT()) << ambiente.interacao.UltimaMensagem().toStdString();
    const QString emitente = QString::fromLatin1(HomologacaoSAT::CNPJEmitente);
    // Activation must return code 4000 and the signature association 13000; any other code stops
    // the helper.
    ASSERT_EQ(Sat().AtivarSAT(1, emitente, 35).codigoDeRetorno, 4000);
    ASSERT_EQ(Sat()
                  .AssociarAssinatura(QString::fromLatin1(HomologacaoSAT::CNPJSoftwareHouse) + emitente,
                                      QString::fromLatin1(HomologacaoSAT::signAC))
                  .codigoDeRetorno,
              13000);
}

std::unique_ptr<TNfeCabecalhoVO> AmbienteFiscal::NovaVenda(const QString& numero, double total) {
    TNfeCabecalhoVO venda;
    // The header is stored with status 0 and no items; its Id, filled by TVendaController::Insere,
    // is what AdicionaItem and AdicionaPagamento link their rows to.
    venda.IdEmpresa = 1;
    venda.Numero = numero;
    venda.Serie = QStringLiteral("1");
    venda.ValorTotal = Currency(total);
    venda.StatusNota = 0;
    auto gravada = TVendaController::Insere(venda);
    // EXPECT rather than ASSERT: a failed insert is reported, and the null pointer is still
    // returned.
    EXPECT_NE(gravada, nullptr);
    return gravada;
}

TNfeDetalheVO& AmbienteFiscal::AdicionaItem(TNfeCabecalhoVO& venda, const QString& gtin, const QString& nome,
                                            double quantidade, double unitario) {
    auto item = std::make_unique<TNfeDetalheVO>();
    item->IdNfeCabecalho = venda.Id;
    // Items are numbered from 1 in the order added: the third call on a sale gets NumeroItem 3.
    item->NumeroItem = int(venda.ListaNfeDetalheVO.Quantidade()) + 1;
    item->Gtin = gtin;
    item->NomeProduto = nome;
    // Every item gets the same NCM and CFOP; this NCM matches the one PreparaNFCe writes on every
    // product.
    item->Ncm = QStringLiteral("19059090");
    item->Cfop = 5102;
    item->UnidadeComercial = QStringLiteral("UN");
    item->QuantidadeComercial = quantidade;
    item->ValorUnitarioComercial = unitario;
    // The total is the unrounded product, e.g. 2 × 1.239 = 2.478; any rounding or cutting is left
    // to the code under test.
    item->ValorTotal = quantidade * unitario;
    // Returns the element held by the list, so the caller can still adjust it, as the discount and
    // notes test does.
    return venda.ListaNfeDetalheVO.Adiciona(std::move(item));
}

void AmbienteFiscal::AdicionaPagamento(TNfeCabecalhoVO& venda, int idTipo, double valor) {
    auto pagamento = std::make_unique<TNfeFormaPagamentoVO>();
    pagamento->IdNfeCabecalho = venda.Id;
    pagamento->IdNfceTipoPagamento = idTipo;
    pagamento->Valor = valor;
    // The payment exists only in memory; CancelaNFCe's NotaEmitida inserts these rows itself
    // before issuing.
    venda.ListaNfeFormaPagamentoVO.Adiciona(std::move(pagamento));
}

void AmbienteFiscal::Configura(const QString& coluna, const QVariant& valor) {
    // The UPDATE has no WHERE, so it sets the column on every configuration row; the column name
    // is pasted into the SQL, while the value is bound.
    ambiente.Executa(ambiente.Local(), QStringLiteral("UPDATE NFCE_CONFIGURACAO SET %1=?").arg(coluna),
                     {valor});
}

void AmbienteFiscal::IniciaNFCe() {
    // Kept in the fixture's sefaz member so tests can stop it, inject failures and read what it
    // authorised, cancelled or voided.
    sefaz = std::make_shared<SefazLocal>(pastaSefaz.path());
    QString erro;
    ASSERT_TRUE(sefaz->Inicia(&erro)) << erro.toStdString();
    PreparaNFCe(*sefaz, QStringLiteral("08723218000186"));
    ambiente.relogio.Define(QDateTime::currentDateTime());
}

void AmbienteFiscal::PreparaNFCe(SefazLocal& sefaz, const QString& cnpj) {
    const QString pasta = ambiente.Pasta();
    // The A1 certificate is written as loja.pfx in the installation folder, and CAMINHO below
    // names it relative to that folder; its password must equal the SENHA column.
    QFile pfx(pasta + QStringLiteral("loja.pfx"));
    ASSERT_TRUE(pfx.open(QIODevice::WriteOnly));
    pfx.write(sefaz.A1(QStringLiteral("CANTINA BELLA MASSA LTDA"), cnpj, "senha-a1"));
    pfx.close();
    // Writes the web service addresses for SP, pointing at the local SEFAZ.
    sefaz.EscreveEnderecos(pasta + QStringLiteral("nfce-webservices.ini"), QStringLiteral("SP"));
    ArquivoIni param(pasta + QStringLiteral("PARAM.ini"));
    // ArquivoCA names the local SEFAZ's CA file, and TempoResposta is written as 1500.
    param.EscreveTexto(QStringLiteral("SEFAZ"), QStringLiteral("ArquivoCA"), sefaz.ArquivoCA());
    param.EscreveTexto(QStringLiteral("SEFAZ"), QStringLiteral("TempoResposta"), QStringLiteral("1500"));
    param.Salva();
    // the internet check is the machine's: left out, as the installation's switch allows
    QFile(pasta + QStringLiteral("desabilita.txt")).open(QIODevice::WriteOnly);
    Configura(QStringLiteral("APLICACAO"), QStringLiteral("NFCE"));
    Configura(QStringLiteral("CAMINHO"), QStringLiteral("loja.pfx"));
    Configura(QStringLiteral("SENHA"), QStringLiteral("senha-a1"));
    Configura(QStringLiteral("USACERTBANCO"), QStringLiteral("NAO"));
    Configura(QStringLiteral("IDTOKEN"), QStringLiteral("000001"));
    Configura(QStringLiteral("TOKEN"), QStringLiteral("0123456789ABCDEF0123456789ABCDEF"));
    // Every product gets the same NCM that AdicionaItem uses.
    ambiente.Executa(ambiente.Local(), QStringLiteral("UPDATE PRODUTO SET NCM='19059090'"));
    // Creates the XML database from the backoffice scripts, at the location given by the
    // connection module's settings, so issued XML has somewhere to be stored.
    BancoFirebird::CriaBancoComScripts(LocalBanco::DeTexto(FDataModuleConexao().LocalBancoXML()),
                                       FDataModuleConexao().SenhaBanco(),
                                       {QStringLiteral(":/db/backoffice/xml")});
}

QString AmbienteFiscal::ArquivoImpressora() const {
    return ambiente.Pasta() + QStringLiteral("cupom.prn");
}

QByteArray AmbienteFiscal::Impresso() const {
    QFile arquivo(ArquivoImpressora());
    // A missing file reads as an empty array, so a test that removes the file first sees empty
    // output when nothing was printed.
    return arquivo.open(QIODevice::ReadOnly) ? arquivo.readAll() : QByteArray();
}

QVariant AmbienteFiscal::Local(const QString& sql, const QVariantList& valores) {
    // Returns a single value from the query on the local database, with the values bound in order.
    return ambiente.Valor(ambiente.Local(), sql, valores);
}

void EntraOperadorCaixa() {
    // Sets the session's two layers and operator 2 with login caixa; CFeVenda's data uses the same
    // Id and login.
    GetSessao().Camadas = 2;
    auto operador = std::make_unique<TNfceOperadorVO>();
    operador->Id = 2;
    operador->Login = QStringLiteral("caixa");
    GetSessao().Usuario = std::move(operador);
}

void EntraNoCaixaDoPai() {
    // Both the main database and the counter database are connected before the operator enters.
    FDataModuleConexao().Conectar("Firebird");
    FDataModuleConexao().ConectarBalcao("Firebird");
    EntraOperadorCaixa();
}
