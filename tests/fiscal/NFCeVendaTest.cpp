/*
 * Builds and checks NFC-e notes for stored sales through the shared fiscal issuer, together with
 * the rules that map payment descriptions and card brands to their codes. The fixture stores a
 * sale with its items and payments, runs GerarXmlNfce and reads the result three ways: the
 * in-memory note, the XML file in the sales folder, and the rows written back to the local
 * database. The file is checked against the NFe 4.00 schema and for its signature. Configuration
 * keys changed within a test, such as the password and the certificate path, take effect on the
 * next issue, which the failure tests rely on.
 */
#include "fiscal/NFCeVenda.h"
#include "AmbienteFiscal.h"
#include "CertificadoTeste.h"
#include "config/TFDataModuleConexao.h"
#include "fiscal/EmissorFiscal.h"
#include "persistence/TVornORM.h"
#include "platform/nfe/AssinaturaNFe.h"
#include "platform/nfe/EsquemaNFe.h"
#include "platform/nfe/NFe.h"

#include <QDir>
#include <QFile>

namespace {

// The description is matched case-insensitively, as the lowercase debit row shows. A card CNPJ
// passed alongside can change tpIntegra: debit with a CNPJ gives 1, while credit without one gives
// 2.
TEST(NFCeVendaRegras, PagamentoPelaDescricaoEBandeira) {
    struct Caso {
        const char* descricao;
        const char* cnpj;
        const char* tPag;
        const char* xPag;
        int tpIntegra;
    };
    // Static PIX gets the generic code 99 and carries its description in xPag; a bare "PIX" does
    // too, but with tpIntegra 0.
    const Caso casos[] = {
        {"DINHEIRO", "", "01", "", 0},
        {"CARTAO DE CREDITO", "", "03", "", 2},
        {"cartao de debito", "01027058000191", "04", "", 1},
        {"VALE REFEICAO", "", "11", "", 2},
        {"VALE ALIMENTACAO", "", "10", "", 2},
        {"CHEQUE", "", "02", "", 0},
        {"CREDITO EM DINHEIRO", "", "01", "", 0}, // the first word of the table wins
        {"PIX DINAMICO", "", "17", "", 1},
        {"PIX ESTATICO", "", "99", "PIX ESTATICO", 2},
        {"PIX", "", "99", "PIX", 0},
    };
    for (const Caso& c : casos) {
        const PagamentoNFCe p =
            ClassificaPagamento(QString::fromUtf8(c.descricao), QString::fromUtf8(c.cnpj));
        EXPECT_EQ(p.tPag, QString::fromUtf8(c.tPag)) << c.descricao;
        EXPECT_EQ(p.xPag, QString::fromUtf8(c.xPag)) << c.descricao;
        EXPECT_EQ(p.tpIntegra, c.tpIntegra) << c.descricao;
    }
    // Brand names are matched regardless of case, and any name not in the table falls back to
    // "99".
    EXPECT_EQ(CodigoBandeira("visa"), "01");
    EXPECT_EQ(CodigoBandeira("ELO"), "06");
    EXPECT_EQ(CodigoBandeira("TICKET"), "27");
    EXPECT_EQ(CodigoBandeira("Cartão X"), "99");
}

// The demo store issuing NFC-e in homologation with a test certificate of its own CNPJ.
class NFCeVenda : public AmbienteFiscal {
protected:
    void SetUp() override {
        AmbienteFiscal::SetUp();
        // The test certificate is valid from now on.
        ambiente.relogio.Define(QDateTime::currentDateTime().addSecs(3600));
        // The certificate's CNPJ matches the issuer's, which is what lets the other-company case
        // in the failure test be told apart.
        certificado.titular = QStringLiteral("CANTINA BELLA MASSA LTDA:08723218000186");
        certificado.cnpjAlternativo = QStringLiteral("08723218000186");
        const QString arquivo = ambiente.Pasta() + QStringLiteral("certificado.pfx");
        certificado.Grava(arquivo, QStringLiteral("demo1234"));
        Configura(QStringLiteral("APLICACAO"), QStringLiteral("NFCE"));
        Configura(QStringLiteral("CAMINHO"), arquivo);
        Configura(QStringLiteral("SENHA"), QStringLiteral("demo1234"));
        Configura(QStringLiteral("USACERTBANCO"), QStringLiteral("NAO"));
        Configura(QStringLiteral("IDTOKEN"), QStringLiteral("000001"));
        Configura(QStringLiteral("TOKEN"), QStringLiteral("0123456789ABCDEF0123456789ABCDEF"));
        // Every product gets an NCM here, so items pass the NCM check unless a test clears it on
        // purpose.
        ambiente.Executa(ambiente.Local(), QStringLiteral("UPDATE PRODUTO SET NCM='19059090'"));
    }

    // A stored sale with stored items and one payment per (type, value).
    std::unique_ptr<TNfeCabecalhoVO> Venda(const QString& numero, const QList<double>& itens, double desconto,
                                           double acrescimo, const QList<QPair<int, double>>& pagamentos) {
        // The stored total is items minus discount plus surcharge. For example, 33.33+33.33+33.34
        // with 10 off gives 90.00.
        double soma = 0;
        for (double v : itens)
            soma += v;
        auto venda = NovaVenda(numero, soma - desconto + acrescimo);
        // The sale number is left-padded with zeros to 8 digits, so "123" becomes "00000123".
        venda->CodigoNumerico = numero.rightJustified(8, u'0');
        venda->ValorTotalProdutos = Currency(soma);
        venda->ValorDesconto = Currency(desconto);
        venda->ValorDespesasAcessorias = Currency(acrescimo);
        for (double v : itens) {
            TNfeDetalheVO& item =
                AdicionaItem(*venda, QStringLiteral("101"), QStringLiteral("PIZZA GRANDE"), 1, v);
            item.EntraTotal = 1;
            // Each item is inserted so it gets an Id. The Id lets a test read back the per-item
            // discount that the issuer writes.
            item.Id = TVornORM::Inserir(item);
        }
        for (const auto& [tipo, valor] : pagamentos)
            AdicionaPagamento(*venda, tipo, valor);
        return venda;
    }

    QByteArray Arquivo(const QString& chave) {
        // Returns an empty array when the file does not exist, so isEmpty doubles as a check that
        // nothing was written.
        QFile f(ambiente.Pasta() + QStringLiteral("Vendas/") + chave + QStringLiteral("-nfe.xml"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QStringList ErrosEsquema(const QByteArray& xml) {
        QTemporaryDir pasta;
        // Each call unpacks the bundled schemas into a fresh temporary folder and validates
        // against the root schema; an empty list means the XML is valid.
        EsquemaNFe::Prepara(QStringLiteral(":/recursos/fiscal/nfe"), pasta.path());
        return EsquemaNFe::Valida(xml, pasta.filePath(QStringLiteral("nfe_v4.00.xsd")));
    }

    CertificadoTeste certificado;
};

TEST_F(NFCeVenda, DescontoRateadoComSobraNoUltimoItemEGravadoNosItens) {
    // The surcharge alone: 1.00 over three items leaves 0.01 for the last one.
    auto acrescimo = Venda(QStringLiteral("122"), {33.33, 33.33, 33.34}, 0, 1, {{1, 101}});
    ASSERT_TRUE(GetEmissorFiscal().GerarXmlNfce(*acrescimo))
        << ambiente.interacao.UltimaMensagem().toStdString();
    // The surcharge is split as 1.00 × 33.33/100 = 0.33 twice, and the last item takes 1.00 − 0.66
    // = 0.34, so the parts add up exactly.
    EXPECT_DOUBLE_EQ(GetEmissorFiscal().NotaNFCe.det[0].prod.vOutro, 0.33);
    EXPECT_DOUBLE_EQ(GetEmissorFiscal().NotaNFCe.det[1].prod.vOutro, 0.33);
    EXPECT_DOUBLE_EQ(GetEmissorFiscal().NotaNFCe.det[2].prod.vOutro, 0.34);

    // 10.00 off 100.00 (sale total 90.00): 10 % each, the last takes the remaining cent.
    auto venda = Venda(QStringLiteral("123"), {33.33, 33.33, 33.34}, 10, 0, {{1, 100}});
    venda->Troco = Currency(10);
    EmissorFiscal& emissor = GetEmissorFiscal();
    ASSERT_TRUE(emissor.GerarXmlNfce(*venda)) << ambiente.interacao.Mensagens().join(" | ").toStdString();

    const NFe& n = emissor.NotaNFCe;
    ASSERT_EQ(n.det.size(), 3);
    // The discount follows the same split: 10% of 33.33 rounds to 3.33 twice, and the last item
    // takes 10.00 − 6.66 = 3.34.
    EXPECT_DOUBLE_EQ(n.det[0].prod.vDesc, 3.33);
    EXPECT_DOUBLE_EQ(n.det[1].prod.vDesc, 3.33);
    EXPECT_DOUBLE_EQ(n.det[2].prod.vDesc, 3.34);
    EXPECT_EQ(n.ide.cNF, 6123);
    EXPECT_EQ(n.pag[0].tPag, "01");
    // The change given on the sale becomes vTroco; a payment of 100 against a total of 90 leaves
    // 10.
    EXPECT_DOUBLE_EQ(n.vTroco, 10);
    const QVariant descontoGravado =
        Local(QStringLiteral("SELECT VALOR_DESCONTO FROM NFE_DETALHE WHERE ID=?"),
              {venda->ListaNfeDetalheVO[2].Id});
    // The last item's share is also written to its NFE_DETALHE row, not only to the XML.
    EXPECT_DOUBLE_EQ(descontoGravado.toDouble(), 3.34);

    // Signed, valid, recorded under its key and written to the sales folder.
    const QByteArray xml = Arquivo(venda->ChaveAcesso);
    ASSERT_FALSE(xml.isEmpty());
    EXPECT_TRUE(ErrosEsquema(xml).isEmpty()) << ErrosEsquema(xml).join('\n').toStdString();
    EXPECT_TRUE(AssinaturaNFe::Verifica(xml, QStringLiteral("NFe") + venda->ChaveAcesso).Valida);
    // The access key is recorded in CHAVECFE only after signing succeeds; the wrong-password case
    // below shows the opposite.
    EXPECT_EQ(Local(QStringLiteral("SELECT CHAVECFE FROM NFE_CABECALHO WHERE ID=?"), {venda->Id}).toString(),
              venda->ChaveAcesso);
    EXPECT_TRUE(
        xml.contains("<infCpl>Operador do Caixa: 2 - caixa;Numero PV: ;;;NFC-e - Corvanti Sistemas.;"));
    EXPECT_TRUE(xml.contains("<IBSCBS><CST>000</CST><cClassTrib>000001</cClassTrib>"));
}

TEST_F(NFCeVenda, UmItemLevaDescontoEAcrescimoInteiros) {
    // With a single item there is nothing to split, so the whole discount (5.55) and surcharge
    // (2.22) land on it; 50 − 5.55 + 2.22 = 46.67 is paid by card.
    auto venda = Venda(QStringLiteral("7"), {50}, 5.55, 2.22, {{3, 46.67}});
    venda->ListaNfeFormaPagamentoVO[0].Bandeira = QStringLiteral("MASTERCARD");
    venda->ListaNfeFormaPagamentoVO[0].Nsu = QStringLiteral("998877");
    ASSERT_TRUE(GetEmissorFiscal().GerarXmlNfce(*venda)) << ambiente.interacao.UltimaMensagem().toStdString();
    const NFe& n = GetEmissorFiscal().NotaNFCe;
    EXPECT_DOUBLE_EQ(n.det[0].prod.vDesc, 5.55);
    EXPECT_DOUBLE_EQ(n.det[0].prod.vOutro, 2.22);
    ASSERT_TRUE(n.pag[0].card.has_value());
    // The brand name becomes tBand and the NSU becomes cAut. The card group also carries a CNPJ
    // and tpIntegra 2, set without any CNPJ being given on the payment.
    EXPECT_EQ(n.pag[0].card->tBand, "02");
    EXPECT_EQ(n.pag[0].card->CNPJ, "01027058000191");
    EXPECT_EQ(n.pag[0].card->cAut, "998877");
    EXPECT_EQ(n.pag[0].card->tpIntegra, 2);
}

TEST_F(NFCeVenda, DestinatarioPorDocumento) {
    struct Caso {
        const char* documento;
        const char* enviado;
    };
    // Punctuation is stripped before sending, and letters in an alphanumeric CNPJ are kept.
    const Caso casos[] = {{"529.982.247-25", "52998224725"},
                          {"123456789", ""}, // 9 characters or fewer: not sent
                          {"12.ABC.345/01DE-35", "12ABC34501DE35"},
                          {"", ""}};
    int numero = 20;
    for (const Caso& c : casos) {
        // Each case uses a new sale number, so no two cases share a note or a key.
        auto venda = Venda(QString::number(numero++), {10}, 0, 0, {{17, 10}});
        venda->NfeDestinatarioVO.Id = 55;
        venda->NfeDestinatarioVO.CpfCnpj = QString::fromUtf8(c.documento);
        venda->NfeDestinatarioVO.Nome = QStringLiteral("CLIENTE");
        ASSERT_TRUE(GetEmissorFiscal().GerarXmlNfce(*venda))
            << ambiente.interacao.UltimaMensagem().toStdString();
        EXPECT_EQ(GetEmissorFiscal().NotaNFCe.dest.CNPJCPF, QString::fromUtf8(c.enviado)) << c.documento;
        // An empty document clears the recipient Id to 0; any other document keeps the Id of 55,
        // even when too short to be sent.
        EXPECT_EQ(venda->NfeDestinatarioVO.Id, *c.documento ? 55 : 0) << c.documento;
        EXPECT_TRUE(ErrosEsquema(GetEmissorFiscal().MemoXmlNfce).isEmpty()) << c.documento;
    }
}

TEST_F(NFCeVenda, ReenvioEmLoteMantemAHoraDaVenda) {
    const QDateTime guardada(QDate(2026, 12, 1), QTime(20, 15, 0));
    // In batch resend ("SIM") the stored issue time is kept as dhEmi; otherwise the note takes a
    // time other than the stored one.
    for (const bool emLote : {true, false}) {
        auto venda = Venda(emLote ? QStringLiteral("31") : QStringLiteral("32"), {10}, 0, 0, {{1, 10}});
        venda->DataHoraEmissao = guardada;
        GetEmissorFiscal().ReenvioEmLote = emLote ? QStringLiteral("SIM") : QString();
        ASSERT_TRUE(GetEmissorFiscal().GerarXmlNfce(*venda));
        EXPECT_EQ(GetEmissorFiscal().NotaNFCe.ide.dhEmi == guardada, emLote);
    }
    // The issuer is shared across tests, so the flag is cleared here to keep it from leaking into
    // later ones.
    GetEmissorFiscal().ReenvioEmLote.clear();
}

TEST_F(NFCeVenda, FalhasDaoAMensagemDoPassoENaoRegistramAChave) {
    // A sale without payment: its message, and the issue is aborted.
    auto semPagamento = Venda(QStringLiteral("40"), {10}, 0, 0, {});
    // A sale with no payment aborts by throwing rather than returning false, after showing its
    // message.
    EXPECT_THROW(GetEmissorFiscal().GerarXmlNfce(*semPagamento), EmissaoAbortada);
    EXPECT_EQ(ambiente.interacao.UltimaMensagem(), QString::fromUtf8(MensagemSemPagamento));

    // An item without NCM: the building message names the field; nothing written.
    ambiente.Executa(ambiente.Local(), QStringLiteral("UPDATE PRODUTO SET NCM=''"));
    auto semNcm = Venda(QStringLiteral("41"), {10}, 0, 0, {{1, 10}});
    semNcm->ListaNfeDetalheVO[0].Ncm.clear();
    // A missing NCM fails while the note is being built, before any file is written; the message
    // names the item and the field.
    EXPECT_FALSE(GetEmissorFiscal().GerarXmlNfce(*semNcm));
    EXPECT_TRUE(ambiente.interacao.UltimaMensagem().startsWith(
        QStringLiteral("Ocorreu um erro ao gerar o arquivo XML da NFC-e.\n\nItem 1: NCM")))
        << ambiente.interacao.UltimaMensagem().toStdString();
    // The note got no key, so the path looked up has no file to read.
    EXPECT_TRUE(Arquivo(semNcm->ChaveAcesso).isEmpty());

    // A wrong certificate password: the signing message; the unsigned note is written but
    // the key is not recorded.
    Configura(QStringLiteral("SENHA"), QStringLiteral("outra"));
    auto senhaErrada = Venda(QStringLiteral("42"), {10}, 0, 0, {{1, 10}});
    // With the wrong password the unsigned XML is still written to disk, but it has no Signature
    // element and no key is recorded.
    EXPECT_FALSE(GetEmissorFiscal().GerarXmlNfce(*senhaErrada));
    EXPECT_TRUE(ambiente.interacao.UltimaMensagem().startsWith(
        QStringLiteral("Ocorreu um erro ao tentar assinar a NF-e.\n\nA senha")))
        << ambiente.interacao.UltimaMensagem().toStdString();
    EXPECT_FALSE(Arquivo(senhaErrada->ChaveAcesso).contains("<Signature"));
    EXPECT_TRUE(Local(QStringLiteral("SELECT CHAVECFE FROM NFE_CABECALHO WHERE ID=?"), {senhaErrada->Id})
                    .toString()
                    .isEmpty());

    // A certificate of another company.
    CertificadoTeste outro;
    outro.titular = QStringLiteral("OUTRA LTDA:11222333000181");
    outro.cnpjAlternativo = QStringLiteral("11222333000181");
    outro.Grava(ambiente.Pasta() + QStringLiteral("outro.pfx"), QStringLiteral("demo1234"));
    Configura(QStringLiteral("SENHA"), QStringLiteral("demo1234"));
    Configura(QStringLiteral("CAMINHO"), ambiente.Pasta() + QStringLiteral("outro.pfx"));
    auto outroCnpj = Venda(QStringLiteral("43"), {10}, 0, 0, {{1, 10}});
    // A certificate of another company is refused even though its password is right.
    EXPECT_FALSE(GetEmissorFiscal().GerarXmlNfce(*outroCnpj));
    EXPECT_TRUE(ambiente.interacao.UltimaMensagem().contains(QStringLiteral("outro CNPJ")));
}

// A note that cannot be signed is never sent: the sale stays not issued.
TEST_F(NFCeVenda, AplicacaoNFCeSemAssinaturaNaoDaAVendaComoEmitida) {
    Configura(QStringLiteral("SENHA"), QStringLiteral("senha-errada"));
    // Switching the application to NFCe through ConfiguraSAT makes ConcluiEncerramentoVenda take
    // the NFC-e path.
    ASSERT_TRUE(GetEmissorFiscal().ConfiguraSAT());
    auto venda = Venda(QStringLiteral("50"), {25}, 0, 0, {{1, 30}});
    venda->Troco = Currency(5);
    // The failed signing leaves UltimoDocumentoOk false and STATUS_NOTA at 0, while the unsigned
    // file remains on disk.
    GetEmissorFiscal().ConcluiEncerramentoVenda(*venda, false);
    EXPECT_FALSE(GetEmissorFiscal().UltimoDocumentoOk);
    EXPECT_TRUE(ambiente.interacao.Mensagens().join(' ').contains(
        QStringLiteral("Ocorreu um erro ao tentar assinar a NF-e.")));
    EXPECT_EQ(Local(QStringLiteral("SELECT STATUS_NOTA FROM NFE_CABECALHO WHERE ID=?"), {venda->Id}).toInt(),
              0);
    EXPECT_FALSE(Arquivo(venda->ChaveAcesso).isEmpty());
}

} // namespace
