// The SAT layer against the emulator library, loaded through dlopen like a vendor's.

#include "AmbienteSAT.h"

#include "platform/sat/BibliotecaSAT.h"
#include "platform/sat/ErroSAT.h"
#include "platform/sat/FormatoSAT.h"

#include <QDir>
#include <QFile>
#include <csignal>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <sys/resource.h>

using Emulador = AmbienteSAT;

// Walks the device through its states in order: a sale before activation, activation, the same
// activation again, a sale before the signature is associated, association, then a sale with a
// wrong activation code and one with the right code.
TEST_F(Emulador, VendaPassaPelosEstadosDoEquipamento) {
    sat.InicializaCFe();
    MontaVendaExemplo(sat.CFe);
    EXPECT_EQ(sat.EnviarDadosVenda().codigoDeRetorno, 6002); // not activated
    EXPECT_EQ(sat.AtivarSAT(1, CNPJEmitente, 35).codigoDeRetorno, 4000);
    // Repeating the activation on a device that is already active gets a different code from the
    // first call.
    EXPECT_EQ(sat.AtivarSAT(1, CNPJEmitente, 35).codigoDeRetorno, 4003);
    // The generated XML is passed explicitly; the other calls let EnviarDadosVenda use sat.CFe.
    EXPECT_EQ(sat.EnviarDadosVenda(sat.CFe.GerarXML()).codigoDeRetorno, 6003); // no AC associated
    EXPECT_EQ(sat.AssociarAssinatura(CNPJSoftware + CNPJEmitente, SignAC).codigoDeRetorno, 13000);

    // The fixture's codigoAtivacao is what the calls send, so this makes only the next sale use a
    // wrong code.
    codigoAtivacao = QStringLiteral("errado-999");
    EXPECT_EQ(sat.EnviarDadosVenda(sat.CFe.GerarXML()).codigoDeRetorno, 6001);
    // A refused sale leaves the key empty, so nothing looks emitted.
    EXPECT_TRUE(sat.CFe.infCFe.Id.isEmpty());

    codigoAtivacao = QStringLiteral("codigo-123");
    EXPECT_EQ(sat.EnviarDadosVenda().codigoDeRetorno, 6000) << sat.Resposta.RetornoStr.toStdString();
}

TEST_F(Emulador, VendaAutorizadaVoltaComValoresChaveEAssinaturas) {
    AtivaEAssocia();
    // A fixed clock makes the key, the issue date and time and the QR data predictable.
    DefineRelogio(QStringLiteral("20261215103000"));
    sat.InicializaCFe();
    MontaVendaExemplo(sat.CFe);
    const RespostaSAT& r = sat.EnviarDadosVenda();
    ASSERT_EQ(r.codigoDeRetorno, 6000) << r.RetornoStr.toStdString();

    const CFe& cfe = sat.CFe;
    EXPECT_EQ(cfe.infCFe.Id, r.chaveConsulta);
    EXPECT_TRUE(FormatoSAT::ChaveValida(cfe.infCFe.Id));
    // Characters 2 to 5 of the key are year and month (2612) and the next 14 are the issuer's
    // CNPJ.
    EXPECT_EQ(cfe.Chave().mid(2, 4), QStringLiteral("2612"));
    EXPECT_EQ(cfe.Chave().mid(6, 14), CNPJEmitente);
    EXPECT_EQ(cfe.ide.nCFe, 1);
    EXPECT_EQ(cfe.ide.dEmi, QDate(2026, 12, 15));
    EXPECT_EQ(cfe.ide.hEmi, QTime(10, 30, 0));
    EXPECT_EQ(r.timeStamp, QDateTime(QDate(2026, 12, 15), QTime(10, 30, 0)));
    EXPECT_EQ(cfe.ide.tpAmb, 2);
    // 344 characters is the Base64 length of 256 bytes.
    EXPECT_EQ(cfe.ide.assinaturaQRCODE.size(), 344);
    // The device fills in the customer and the issuer's name, and the returned XML is read back,
    // so the description comes out unescaped.
    EXPECT_EQ(cfe.dest.CNPJCPF, QStringLiteral("11144477735"));
    EXPECT_EQ(cfe.emitente.xNome, QStringLiteral("EMPRESA DE DEMONSTRACAO LTDA"));
    EXPECT_EQ(cfe.det.at(0).prod.xProd, QStringLiteral("CAFÉ & PÃO <especial> \"grande\" d'água"));

    // Worked out by hand: 10.00 + (14.97 - 0.97) + 0.355 × 29.90 cut to 10.61 = 34.61;
    // the 1.00 discount spreads as 0.29, 0.40 and 0.31.
    ASSERT_EQ(cfe.det.size(), 3);
    EXPECT_DOUBLE_EQ(cfe.det.at(1).prod.vProd, 14.97);
    EXPECT_DOUBLE_EQ(cfe.det.at(2).prod.vProd, 10.61);
    EXPECT_DOUBLE_EQ(cfe.det.at(0).prod.vRatDesc, 0.29);
    EXPECT_DOUBLE_EQ(cfe.det.at(1).prod.vRatDesc, 0.40);
    EXPECT_DOUBLE_EQ(cfe.det.at(2).prod.vRatDesc, 0.31);
    // 10.00 less its 0.29 share of the discount; the total 33.61 is 34.61 less the 1.00 discount,
    // and the change of 1.39 means 35.00 was paid.
    EXPECT_DOUBLE_EQ(cfe.det.at(0).prod.vItem, 9.71);
    EXPECT_DOUBLE_EQ(cfe.total.vCFe, 33.61);
    EXPECT_DOUBLE_EQ(r.valorTotalCFe, 33.61);
    EXPECT_DOUBLE_EQ(cfe.pgto.vTroco, 1.39);
    // 9.71 × 18 % = 1.7478; 10.30 × 7 % = 0.721; PIS 10.00 × 0.0165 = 0.165 rounds to the even 0.16.
    EXPECT_DOUBLE_EQ(cfe.det.at(0).imposto.icms.vICMS, 1.75);
    EXPECT_DOUBLE_EQ(cfe.det.at(2).imposto.icms.vICMS, 0.72);
    EXPECT_DOUBLE_EQ(cfe.det.at(0).imposto.pis.vPIS, 0.16);
    EXPECT_DOUBLE_EQ(cfe.det.at(2).imposto.cofins.vCOFINS, 0.04);
    // 1.75 + 0.72; vProd 35.58 is 10.00 + 14.97 + 10.61 before discounts, and vDesc 0.97 is the
    // item discount.
    EXPECT_DOUBLE_EQ(cfe.total.icmsTot.vICMS, 2.47);
    EXPECT_DOUBLE_EQ(cfe.total.icmsTot.vProd, 35.58);
    EXPECT_DOUBLE_EQ(cfe.total.icmsTot.vDesc, 0.97);

    // An empty string from ConfereAssinaturaXml means the signature check found nothing wrong.
    EXPECT_EQ(ConfereAssinaturaXml(cfe.XMLOriginal), QString());
    EXPECT_TRUE(ConfereAssinaturaQRCode(cfe.XMLOriginal, cfe.DadosQRCode()));
    // The first four '|' fields of the QR data are the key, the timestamp, the total and the
    // customer's document.
    EXPECT_EQ(cfe.DadosQRCode().section(u'|', 0, 3),
              cfe.Chave() + QStringLiteral("|20261215103000|33.61|11144477735"));
}

// Numbering and activation belong to the state folder named by SATEMULADOR_PASTA: three sales
// there get 1, 2 and 3, while a fresh folder acts as another device that has not been activated.
TEST_F(Emulador, NumeracaoSeguePorEquipamentoEEstadoFicaNaPasta) {
    AtivaEAssocia();
    for (int esperado = 1; esperado <= 3; ++esperado) {
        sat.InicializaCFe();
        AdicionaItemSimples(sat.CFe, QStringLiteral("ÁGUA"), 1, 2.5);
        sat.CFe.pgto.MPs = {{1, 2.5, 0}};
        ASSERT_EQ(sat.EnviarDadosVenda().codigoDeRetorno, 6000);
        EXPECT_EQ(sat.CFe.ide.nCFe, esperado);
    }
    const QString ultimaChave = sat.CFe.Chave();

    QTemporaryDir outraPasta; // another device: its own activation and numbering
    qputenv("SATEMULADOR_PASTA", outraPasta.path().toUtf8());
    sat.InicializaCFe();
    AdicionaItemSimples(sat.CFe, QStringLiteral("ÁGUA"), 1, 2.5);
    sat.CFe.pgto.MPs = {{1, 2.5, 0}};
    EXPECT_EQ(sat.EnviarDadosVenda().codigoDeRetorno, 6002);

    // Going back to the first folder brings back its state, so the status reports the key of the
    // third sale.
    qputenv("SATEMULADOR_PASTA", pasta.path().toUtf8());
    ASSERT_EQ(sat.ConsultarStatusOperacional().codigoDeRetorno, 10000);
    EXPECT_EQ(sat.Status.ULTIMO_CF_E_SAT, ultimaChave);
    // The key file is readable and writable only by its owner.
    EXPECT_EQ(QFile(QDir(pasta.path()).filePath(QStringLiteral("satemulador-chave-teste.pem"))).permissions(),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                  QFileDevice::WriteUser);
}

TEST_F(Emulador, SemGravarOEstadoNadaEEmitido) {
    AtivaEAssocia();
    sat.InicializaCFe();
    AdicionaItemSimples(sat.CFe, QStringLiteral("ÁGUA"), 1, 2.5);
    sat.CFe.pgto.MPs = {{1, 2.5, 0}};
    // A file size limit makes the state file fail to save, even for root.
    signal(SIGXFSZ, SIG_IGN);
    rlimit antigo{};
    getrlimit(RLIMIT_FSIZE, &antigo);
    rlimit pequeno = antigo;
    pequeno.rlim_cur = 512;
    setrlimit(RLIMIT_FSIZE, &pequeno);
    const RespostaSAT resposta = sat.EnviarDadosVenda();
    // Restored at once, so the status query and later tests can write again.
    setrlimit(RLIMIT_FSIZE, &antigo);

    // Failing to save the state refuses the sale: no key is returned and the status shows no last
    // sale, so nothing is emitted.
    EXPECT_EQ(resposta.codigoDeRetorno, 6099);
    EXPECT_TRUE(resposta.mensagemRetorno.startsWith(QStringLiteral("Erro ao gravar o estado do SAT")));
    EXPECT_TRUE(sat.CFe.infCFe.Id.isEmpty());
    ASSERT_EQ(sat.ConsultarStatusOperacional().codigoDeRetorno, 10000);
    EXPECT_TRUE(sat.Status.ULTIMO_CF_E_SAT.isEmpty());
}

TEST_F(Emulador, CancelamentoDaUltimaVendaDentroDoPrazo) {
    AtivaEAssocia();
    DefineRelogio(QStringLiteral("20261215103000"));
    sat.InicializaCFe();
    MontaVendaExemplo(sat.CFe);
    ASSERT_EQ(sat.EnviarDadosVenda().codigoDeRetorno, 6000);
    const QString chaveVenda = sat.CFe.infCFe.Id;

    // 29 minutes after the sale, which is still accepted.
    DefineRelogio(QStringLiteral("20261215105900"));
    const RespostaSAT& r = sat.CancelarUltimaVenda();
    ASSERT_EQ(r.codigoDeRetorno, 7000) << r.RetornoStr.toStdString();
    EXPECT_EQ(sat.CFeCanc.infCFe.chCanc, chaveVenda);
    // The cancellation gets its own key and the next number, 2; dEmi and hEmi repeat the sale's
    // time while ide.hEmi is the time of the cancellation.
    EXPECT_NE(sat.CFeCanc.infCFe.Id, chaveVenda);
    EXPECT_TRUE(FormatoSAT::ChaveValida(sat.CFeCanc.infCFe.Id));
    EXPECT_EQ(sat.CFeCanc.ide.nCFe, 2);
    EXPECT_EQ(sat.CFeCanc.dEmi, QDate(2026, 12, 15));
    EXPECT_EQ(sat.CFeCanc.hEmi, QTime(10, 30, 0));
    EXPECT_EQ(sat.CFeCanc.ide.hEmi, QTime(10, 59, 0));
    EXPECT_DOUBLE_EQ(sat.CFeCanc.vCFe, 33.61);
    EXPECT_DOUBLE_EQ(r.valorTotalCFe, 33.61);
    EXPECT_EQ(sat.CFeCanc.dest.CNPJCPF, QStringLiteral("11144477735"));
    EXPECT_EQ(ConfereAssinaturaXml(sat.CFeCanc.XMLOriginal), QString());
    EXPECT_TRUE(ConfereAssinaturaQRCode(sat.CFeCanc.XMLOriginal, sat.CFeCanc.DadosQRCode()));

    // The same sale cannot be cancelled twice.
    const RespostaSAT& denovo = sat.CancelarUltimaVenda();
    EXPECT_EQ(denovo.codigoDeRetorno, 7010);
    EXPECT_EQ(denovo.CCCC, 1218);
}

TEST_F(Emulador, CancelamentoForaDasRegras) {
    AtivaEAssocia();
    DefineRelogio(QStringLiteral("20261215103000"));
    sat.InicializaCFe();
    AdicionaItemSimples(sat.CFe, QStringLiteral("PÃO"), 1, 1);
    sat.CFe.pgto.MPs = {{1, 1, 0}};
    ASSERT_EQ(sat.EnviarDadosVenda().codigoDeRetorno, 6000);
    const CFe primeira = sat.CFe;

    DefineRelogio(QStringLiteral("20261215103101"));
    sat.InicializaCFe();
    AdicionaItemSimples(sat.CFe, QStringLiteral("LEITE"), 1, 4);
    sat.CFe.pgto.MPs = {{1, 4, 0}};
    ASSERT_EQ(sat.EnviarDadosVenda().codigoDeRetorno, 6000);
    const CFe segunda = sat.CFe;

    // The device cancels only its last sale, so the earlier one is refused and no cancellation key
    // is set.
    sat.CFe = primeira; // not the last one any more
    EXPECT_EQ(sat.CancelarUltimaVenda().CCCC, 1412);
    EXPECT_TRUE(sat.CFeCanc.infCFe.Id.isEmpty());

    sat.CFe = segunda;
    DefineRelogio(QStringLiteral("20261215110200")); // 31 minutes after it
    // Past the window, the last sale is refused with the same code; with the 29-minute case above
    // this bounds the time allowed.
    EXPECT_EQ(sat.CancelarUltimaVenda().CCCC, 1412);

    sat.CFe.Clear();
    // With no sale loaded, the call throws instead of returning a code.
    EXPECT_THROW(sat.CancelarUltimaVenda(), ErroSAT);
}

TEST_F(Emulador, VendaRecusadaNaoFicaEmitida) {
    AtivaEAssocia();
    struct Caso {
        const char* nome;
        std::function<void(CFe&)> altera;
        int cccc;
    };
    // Each case changes one thing in the sample sale; all are refused with 6010, told apart by
    // CCCC, and each must leave the key empty.
    const QList<Caso> casos{
        {"pagamento menor que o total",
         [](CFe& c) {
             c.pgto.MPs = {{1, 10, 0}};
         },
         1408},
        {"GTIN com dígito errado", [](CFe& c) { c.det[1].prod.cEAN = QStringLiteral("7894900011518"); },
         1460},
        {"CSOSN fora do CF-e",
         [](CFe& c) {
             c.emitente.cRegTrib = 1;
             for (CFe::Det& d : c.det)
                 d.imposto.icms.CSOSN = QStringLiteral("102");
             c.det[0].imposto.icms.CSOSN = QStringLiteral("103");
         },
         1476},
        {"CPF inválido", [](CFe& c) { c.dest.CNPJCPF = QStringLiteral("11144477736"); }, 1237},
        {"CFOP de entrada", [](CFe& c) { c.det[0].prod.CFOP = QStringLiteral("1102"); }, 1462},
        {"emitente de outro CNPJ", [](CFe& c) { c.emitente.CNPJ = QStringLiteral("11222333000181"); }, 1203},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Rebuilt for every case, so changes never add up.
        sat.InicializaCFe();
        MontaVendaExemplo(sat.CFe);
        caso.altera(sat.CFe);
        const RespostaSAT& r = sat.EnviarDadosVenda();
        EXPECT_EQ(r.codigoDeRetorno, 6010) << r.RetornoStr.toStdString();
        EXPECT_EQ(r.CCCC, caso.cccc) << r.mensagemRetorno.toStdString();
        EXPECT_FALSE(r.mensagemRetorno.isEmpty());
        EXPECT_TRUE(sat.CFe.infCFe.Id.isEmpty());
    }
    // With local validation off, the raw XML reaches the emulator: a wrong version or root gets
    // 1004, while incomplete or malformed XML gets 1999.
    sat.Config.ValidarXML = false; // the device itself refuses what the schema refuses
    EXPECT_EQ(sat.EnviarDadosVenda("<CFe><infCFe versaoDadosEnt=\"0.08\"><ide/></infCFe></CFe>").CCCC, 1999);
    EXPECT_EQ(sat.EnviarDadosVenda("<CFe><infCFe versaoDadosEnt=\"0.05\"/></CFe>").CCCC, 1004);
    EXPECT_EQ(sat.EnviarDadosVenda("<Venda versaoDadosEnt=\"0.08\"/>").CCCC, 1004);
    for (const char* malFormado : {"não é XML", "<CFe><infCFe versaoDadosEnt=\"0.08\"><ide></infCFe></CFe>",
                                   "<CFe><infCFe versaoDadosEnt=\"0.08\">"})
        EXPECT_EQ(sat.EnviarDadosVenda(malFormado).CCCC, 1999) << malFormado;
}

TEST_F(Emulador, AssociacaoEDadosDaSoftwareHouse) {
    ASSERT_EQ(sat.AtivarSAT(1, CNPJEmitente, 35).codigoDeRetorno, 4000);
    // The CNPJ pair must contain the activated issuer's CNPJ, and an empty signature is refused.
    EXPECT_EQ(sat.AssociarAssinatura(CNPJSoftware + QStringLiteral("11222333000181"), SignAC).codigoDeRetorno,
              13004);
    EXPECT_EQ(sat.AssociarAssinatura(CNPJSoftware + CNPJEmitente, QString()).codigoDeRetorno, 13003);
    ASSERT_EQ(sat.AssociarAssinatura(CNPJSoftware + CNPJEmitente, SignAC).codigoDeRetorno, 13000);

    // The signature sent in the sale now differs from the associated one, so the sale is refused.
    sat.OnGetsignAC = [] { return QStringLiteral("outra assinatura"); };
    sat.InicializaCFe();
    MontaVendaExemplo(sat.CFe);
    EXPECT_EQ(sat.EnviarDadosVenda().codigoDeRetorno, 6004);
}

TEST_F(Emulador, BloqueioDesbloqueioEStatus) {
    AtivaEAssocia();
    // Blocking and unblocking twice gets a different code the second time, and a sale on a blocked
    // device is refused until it is unblocked.
    EXPECT_EQ(sat.BloquearSAT().codigoDeRetorno, 16000);
    EXPECT_EQ(sat.BloquearSAT().codigoDeRetorno, 16002);
    ASSERT_EQ(sat.ConsultarStatusOperacional().codigoDeRetorno, 10000);
    EXPECT_EQ(sat.Status.ESTADO_OPERACAO, 2);
    EXPECT_EQ(sat.Status.NSERIE, QStringLiteral("900000001"));
    EXPECT_EQ(sat.Status.VER_LAYOUT, QStringLiteral("0.08"));
    EXPECT_TRUE(sat.Status.DH_ATUAL.isValid());
    EXPECT_TRUE(sat.Status.CERT_VENCIMENTO > sat.Status.CERT_EMISSAO);

    sat.InicializaCFe();
    MontaVendaExemplo(sat.CFe);
    EXPECT_EQ(sat.EnviarDadosVenda().codigoDeRetorno, 6006);
    EXPECT_EQ(sat.DesbloquearSAT().codigoDeRetorno, 17000);
    EXPECT_EQ(sat.DesbloquearSAT().codigoDeRetorno, 17005);
    EXPECT_EQ(sat.EnviarDadosVenda().codigoDeRetorno, 6000);
}

TEST_F(Emulador, SessoesRepetidasEConsultaDaUltima) {
    AtivaEAssocia();
    // A second handle on the emulator library lets the test pick its own session numbers,
    // bypassing sat.
    BibliotecaSAT biblioteca(QStringLiteral(SATEMULADOR_BIBLIOTECA));
    const auto chama = [&](FuncaoSAT f, QList<ChamadaSAT::Parametro> p) {
        // The first parameter of every call here is the session number, which RespostaSAT::Le
        // needs to parse the answer.
        const int sessao = p.first().valor.toInt();
        return RespostaSAT::Le(biblioteca.Executa({f, p}), f, sessao);
    };
    const QByteArray codigo = codigoAtivacao.toUtf8();
    EXPECT_EQ(chama(FuncaoSAT::ConsultarSAT, {{"numeroSessao", 111111}}).codigoDeRetorno, 8000);
    // A session number that was already used is refused, and so is 0.
    EXPECT_EQ(chama(FuncaoSAT::ConsultarSAT, {{"numeroSessao", 111111}}).codigoDeRetorno, 8097);
    EXPECT_EQ(chama(FuncaoSAT::ConsultarSAT, {{"numeroSessao", 0}}).codigoDeRetorno, 8097);

    // The answer of a lost session, and the last fiscal session, come back verbatim.
    const RespostaSAT perdida =
        chama(FuncaoSAT::ConsultarNumeroSessao,
              {{"numeroSessao", 222222}, {"codigoDeAtivacao", codigo}, {"n", 111111}});
    // The answer of session 111111 comes back with its original number, not the asking session's.
    EXPECT_EQ(perdida.codigoDeRetorno, 8000);
    EXPECT_EQ(perdida.numeroSessao, 111111);
    // Unknown session numbers and, before any sale, the last fiscal session get their own error
    // codes.
    EXPECT_EQ(chama(FuncaoSAT::ConsultarNumeroSessao,
                    {{"numeroSessao", 333333}, {"codigoDeAtivacao", codigo}, {"n", 42}})
                  .codigoDeRetorno,
              11003);
    EXPECT_EQ(chama(FuncaoSAT::ConsultarUltimaSessaoFiscal,
                    {{"numeroSessao", 444444}, {"codigoDeAtivacao", codigo}})
                  .codigoDeRetorno,
              19003);

    sat.InicializaCFe();
    MontaVendaExemplo(sat.CFe);
    ASSERT_EQ(sat.EnviarDadosVenda().codigoDeRetorno, 6000);
    const RespostaSAT fiscal = chama(FuncaoSAT::ConsultarUltimaSessaoFiscal,
                                     {{"numeroSessao", 555555}, {"codigoDeAtivacao", codigo}});
    // After a sale, the last fiscal session returns that sale's answer, both through the library
    // and through sat.
    EXPECT_EQ(fiscal.codigoDeRetorno, 6000);
    EXPECT_EQ(fiscal.chaveConsulta, sat.CFe.infCFe.Id);
    EXPECT_EQ(sat.ConsultarUltimaSessaoFiscal().chaveConsulta, sat.CFe.infCFe.Id);
}

TEST_F(Emulador, DemaisFuncoesDoEquipamento) {
    EXPECT_EQ(sat.ConsultarSAT().codigoDeRetorno, 8000);
    EXPECT_EQ(sat.ConsultarSAT().mensagemRetorno, QStringLiteral("SAT em operação"));

    // Activation mode 2 answers with a certificate request instead of finishing activation, and a
    // made-up certificate is refused.
    const RespostaSAT& csr = sat.AtivarSAT(2, CNPJEmitente, 35);
    EXPECT_EQ(csr.codigoDeRetorno, 4006);
    EXPECT_TRUE(csr.CSR.startsWith("-----BEGIN CERTIFICATE REQUEST-----"));
    EXPECT_EQ(
        sat.ComunicarCertificadoICPBRASIL("-----BEGIN CERTIFICATE-----\nAAAA\n-----END CERTIFICATE-----\n")
            .codigoDeRetorno,
        5003);
    // Removing the state file resets the device so AtivaEAssocia can activate it the usual way.
    QFile::remove(QDir(pasta.path()).filePath(QStringLiteral("satemulador.json")));
    AtivaEAssocia();

    EXPECT_EQ(
        sat.ConfigurarInterfaceDeRede("<config><tipoInter>ETHE</tipoInter><tipoLan>IPFIX</tipoLan></config>")
            .codigoDeRetorno,
        12000);
    EXPECT_EQ(sat.ConfigurarInterfaceDeRede("<config><tipoInter>X</tipoInter></config>").codigoDeRetorno,
              12002);
    ASSERT_EQ(sat.ConsultarStatusOperacional().codigoDeRetorno, 10000);
    EXPECT_EQ(sat.Status.TIPO_LAN, QStringLiteral("IPFIX"));

    sat.InicializaCFe();
    MontaVendaExemplo(sat.CFe);
    // The end-to-end test returns a document with a zeroed number and no effect on the numbering.
    const RespostaSAT& teste = sat.TesteFimAFim(sat.CFe.GerarXML());
    EXPECT_EQ(teste.codigoDeRetorno, 9000);
    EXPECT_EQ(teste.numDocFiscal, QStringLiteral("000000"));
    EXPECT_TRUE(teste.arquivoCFeSAT.contains("<CFe"));
    EXPECT_EQ(sat.AtualizarSoftwareSAT().codigoDeRetorno, 14000);

    const RespostaSAT& logs = sat.ExtrairLogs();
    EXPECT_EQ(logs.codigoDeRetorno, 15000);
    EXPECT_TRUE(logs.arquivoLog.contains("|SAT-AC|info|"));
    // The extracted log must not contain the activation code.
    EXPECT_FALSE(logs.arquivoLog.contains(codigoAtivacao.toUtf8()));

    // A wrong current code is refused with a code that depends on the option, 1 or 2.
    EXPECT_EQ(sat.TrocarCodigoDeAtivacao(QStringLiteral("errado-999"), 1, QStringLiteral("novo-codigo"))
                  .codigoDeRetorno,
              18001);
    EXPECT_EQ(sat.TrocarCodigoDeAtivacao(QStringLiteral("errado-999"), 2, QStringLiteral("novo-codigo"))
                  .codigoDeRetorno,
              18002);
    EXPECT_EQ(sat.TrocarCodigoDeAtivacao(codigoAtivacao, 1, QStringLiteral("novo-codigo")).codigoDeRetorno,
              18000);
    // After the change the old code no longer works and the fixture must send the new one.
    EXPECT_EQ(sat.ConsultarStatusOperacional().codigoDeRetorno, 10001);
    codigoAtivacao = QStringLiteral("novo-codigo");
    EXPECT_EQ(sat.ConsultarStatusOperacional().codigoDeRetorno, 10000);
    // With option 2 the emulator accepts "12345678" as the current code.
    EXPECT_EQ(sat.TrocarCodigoDeAtivacao(QStringLiteral("12345678"), 2, QStringLiteral("outro-codigo"))
                  .codigoDeRetorno,
              18000);
}

TEST_F(Emulador, ArquivosDoCFeComOsPrefixos) {
    AtivaEAssocia();
    QTemporaryDir vendas;
    // Saves the sale, the cancellation and the sent request, with cancellations in a subfolder.
    sat.ConfigArquivos.SalvarCFe = sat.ConfigArquivos.SalvarCFeCanc = sat.ConfigArquivos.SalvarEnvio = true;
    sat.ConfigArquivos.PastaCFeVenda = sat.ConfigArquivos.PastaEnvio = vendas.path();
    sat.ConfigArquivos.PastaCFeCancelamento = vendas.path() + QStringLiteral("/Cancelamento");
    sat.InicializaCFe();
    MontaVendaExemplo(sat.CFe);
    ASSERT_EQ(sat.EnviarDadosVenda().codigoDeRetorno, 6000);
    const QString arquivo =
        vendas.path() + QStringLiteral("/AD") + sat.CFe.infCFe.Id + QStringLiteral(".xml");
    ASSERT_TRUE(QFile::exists(arquivo));

    CFe lido;
    lido.CarregarArquivo(arquivo);
    EXPECT_EQ(lido.infCFe.Id, sat.CFe.infCFe.Id);
    sat.CFe.Clear();
    // Cancelling from a sale loaded from its saved file shows that the file carries what
    // CancelarUltimaVenda needs.
    sat.CFe.CarregarArquivo(arquivo);
    ASSERT_EQ(sat.CancelarUltimaVenda().codigoDeRetorno, 7000);
    EXPECT_TRUE(QFile::exists(vendas.path() + QStringLiteral("/Cancelamento/ADC") + sat.CFeCanc.infCFe.Id +
                              QStringLiteral(".xml")));
    // Only one ENV- file is expected after the sale and the cancellation.
    EXPECT_EQ(QDir(vendas.path()).entryList({QStringLiteral("ENV-*.xml")}).size(), 1);
}

namespace {

// What an ICP-Brasil authority would do with the device's request: a certificate for
// its public key, signed here by a throwaway authority key.
QByteArray EmiteCertificado(const QByteArray& csrPem) {
    // Reads the device's PEM request; an unparsable request gives an empty result.
    BIO* entrada = BIO_new_mem_buf(csrPem.constData(), csrPem.size());
    X509_REQ* pedido = PEM_read_bio_X509_REQ(entrada, nullptr, nullptr, nullptr);
    BIO_free(entrada);
    if (!pedido)
        return {};
    // A fresh RSA key stands for the authority on every call, so nothing outside this function has
    // to verify the chain.
    EVP_PKEY* autoridade = EVP_RSA_gen(2048);
    X509* cert = X509_new();
    // Version value 2 means an X.509 v3 certificate, valid from now for 365 days.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    X509_gmtime_adj(X509_getm_notBefore(cert), 0);
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600L * 24 * 365);
    X509_set_subject_name(cert, X509_REQ_get_subject_name(pedido));
    // Subject and issuer are both the request's subject, and the public key is taken from the
    // request, so the device's own private key matches the certificate.
    X509_set_issuer_name(cert, X509_REQ_get_subject_name(pedido));
    X509_set_pubkey(cert, X509_REQ_get0_pubkey(pedido));
    X509_sign(cert, autoridade, EVP_sha256());
    BIO* saida = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(saida, cert);
    char* dados = nullptr;
    // The PEM text is copied into the QByteArray before the BIO that owns it is freed.
    const long tamanho = BIO_get_mem_data(saida, &dados);
    const QByteArray pem(dados, static_cast<int>(tamanho));
    BIO_free(saida);
    X509_free(cert);
    EVP_PKEY_free(autoridade);
    X509_REQ_free(pedido);
    return pem;
}

} // namespace

TEST_F(Emulador, AtivacaoComCertificadoICPBrasil) {
    const RespostaSAT csr = sat.AtivarSAT(2, CNPJEmitente, 35);
    ASSERT_EQ(csr.codigoDeRetorno, 4006);
    sat.InicializaCFe();
    MontaVendaExemplo(sat.CFe);
    // After mode 2 activation the device refuses sales until it receives the certificate.
    EXPECT_EQ(sat.EnviarDadosVenda().codigoDeRetorno, 6002); // waiting for the certificate

    const QByteArray certificado = EmiteCertificado(csr.CSR);
    ASSERT_FALSE(certificado.isEmpty());
    codigoAtivacao = QStringLiteral("errado-999");
    // The certificate is refused with a wrong activation code and accepted with the right one;
    // association and a signed sale then follow.
    EXPECT_EQ(sat.ComunicarCertificadoICPBRASIL(certificado).codigoDeRetorno, 5001);
    codigoAtivacao = QStringLiteral("codigo-123");
    ASSERT_EQ(sat.ComunicarCertificadoICPBRASIL(certificado).codigoDeRetorno, 5000);
    ASSERT_EQ(sat.AssociarAssinatura(CNPJSoftware + CNPJEmitente, SignAC).codigoDeRetorno, 13000);
    ASSERT_EQ(sat.EnviarDadosVenda().codigoDeRetorno, 6000);
    EXPECT_EQ(ConfereAssinaturaXml(sat.CFe.XMLOriginal), QString());
}
