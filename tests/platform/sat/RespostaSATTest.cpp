// Reading the pipe-separated answers of the SAT functions.

#include "platform/sat/RespostaSAT.h"
#include "platform/sat/ErroSAT.h"
#include "platform/sat/FormatoSAT.h"

#include <gtest/gtest.h>

namespace {

const QString Chave = QStringLiteral("CFe35150708723218000186599000040190000215133408");
const QString CFeBase64 = QString::fromLatin1(QByteArray("<CFe><infCFe Id=\"x\"/></CFe>").toBase64());

} // namespace

// A sale answer with twelve positional pipe-separated fields. Empty fields still count for
// position: two sit between the message and the CF-e, and one between the total and the last
// field. The session passed in (123456) equals the first field.
TEST(RespostaSAT, VendaAutorizadaCom12Campos) {
    const RespostaSAT r = RespostaSAT::Le(
        QStringLiteral(
            "123456|06000|0000|Emitido com sucesso + conteúdo notas|||%1|20150718154423|%2|2.00||Z5nV==")
            .arg(CFeBase64, Chave),
        FuncaoSAT::EnviarDadosVenda, 123456);
    EXPECT_TRUE(r.Sucesso());
    // The code travels as five-digit text, so "06000" reads as the integer 6000 and its leading
    // zero is dropped.
    EXPECT_EQ(r.codigoDeRetorno, 6000);
    EXPECT_EQ(r.mensagemRetorno, QStringLiteral("Emitido com sucesso + conteúdo notas"));
    // The CF-e field is Base64, and the parser decodes it, so arquivoCFeSAT holds the raw XML
    // bytes rather than the Base64 text.
    EXPECT_EQ(r.arquivoCFeSAT, QByteArray("<CFe><infCFe Id=\"x\"/></CFe>"));
    // The 14-digit timestamp field is read as year, month, day, hour, minute and second into a
    // QDateTime.
    EXPECT_EQ(r.timeStamp, QDateTime(QDate(2015, 7, 18), QTime(15, 44, 23)));
    EXPECT_EQ(r.chaveConsulta, Chave);
    EXPECT_DOUBLE_EQ(r.valorTotalCFe, 2.0);
    EXPECT_EQ(r.assinaturaQRCODE, QStringLiteral("Z5nV=="));
}

// Some failure layouts carry a four-digit CCCC field after the code and others go straight to the
// message; where it is absent, CCCC reads as 0. A trailing CR LF and missing trailing empty fields
// are tolerated, as in the final ConsultarSAT case.
TEST(RespostaSAT, FalhasComESemCCCC) {
    struct Caso {
        const char* texto;
        FuncaoSAT funcao;
        int codigo, cccc;
        const char* mensagem;
    };
    const Caso casos[] = {
        {"1|06010|1408|Rejeição: valor|||", FuncaoSAT::EnviarDadosVenda, 6010, 1408, "Rejeição: valor"},
        {"1|06001|Código de ativação inválido||", FuncaoSAT::EnviarDadosVenda, 6001, 0,
         "Código de ativação inválido"},
        {"1|07010|1412|Fora do prazo|||\r\n", FuncaoSAT::CancelarUltimaVenda, 7010, 1412, "Fora do prazo"},
        {"1|13000|Assinatura do AC registrada||", FuncaoSAT::AssociarAssinatura, 13000, 0,
         "Assinatura do AC registrada"},
        {"1|16000|Equipamento SAT bloqueado com sucesso||", FuncaoSAT::BloquearSAT, 16000, 0,
         "Equipamento SAT bloqueado com sucesso"},
        {"1|08000|SAT em operação", FuncaoSAT::ConsultarSAT, 8000, 0, "SAT em operação"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        // Every case carries session 1 in its first field, so the session check passes and only
        // the layout is tested.
        const RespostaSAT r = RespostaSAT::Le(QString::fromUtf8(c.texto), c.funcao, 1);
        EXPECT_EQ(r.codigoDeRetorno, c.codigo);
        EXPECT_EQ(r.CCCC, c.cccc);
        EXPECT_EQ(r.mensagemRetorno, QString::fromUtf8(c.mensagem));
    }
    // Descricao builds "code - message (CCCC)" and then a second line from the two fields after
    // the message. Here that gives 6010, "Rejeição" and 1408 on the first line, and "1" with
    // "Aviso da SEFAZ" on the second.
    EXPECT_EQ(RespostaSAT::Le(QStringLiteral("1|06010|1408|Rejeição|1|Aviso da SEFAZ"),
                              FuncaoSAT::EnviarDadosVenda, 1)
                  .Descricao(),
              QStringLiteral("6010 - Rejeição (1408)\nSEFAZ: 1 Aviso da SEFAZ"));
}

// Each answer here must raise ErroSAT instead of yielding a partial RespostaSAT.
TEST(RespostaSAT, RespostasQueNaoSeDeixamLer) {
    // Among the cases are an empty CF-e field in a success answer, a key that fails ChaveValida, a
    // session (2) that differs from the expected one (1), and a status answer with only seven of
    // its many fields.
    const QList<std::pair<QString, FuncaoSAT>> casos{
        {QString(), FuncaoSAT::EnviarDadosVenda},
        {QStringLiteral("\r\n"), FuncaoSAT::ConsultarSAT},
        {QStringLiteral("lixo sem separadores"), FuncaoSAT::ConsultarSAT},
        {QStringLiteral("123|06000"), FuncaoSAT::EnviarDadosVenda},               // too few fields
        {QStringLiteral("abc|06000|0000|x|||"), FuncaoSAT::EnviarDadosVenda},     // session not a number
        {QStringLiteral("1|6000|0000|x|||"), FuncaoSAT::EnviarDadosVenda},        // code not 5 digits
        {QStringLiteral("1|06000|0000|Emitido|||"), FuncaoSAT::EnviarDadosVenda}, // success without the CF-e
        {QStringLiteral("1|06000|0000|Emitido|||@@@|20150718154423|%1|2.00||x").arg(Chave), // CF-e not Base64
         FuncaoSAT::EnviarDadosVenda},
        {QStringLiteral("1|06000|0000|Emitido||||20150718154423|%1|2.00||x").arg(Chave),
         FuncaoSAT::EnviarDadosVenda},
        {QStringLiteral("1|06000|0000|Emitido|||%1|20150718154423|CFe123|2.00||x").arg(CFeBase64), // bad key
         FuncaoSAT::EnviarDadosVenda},
        {QStringLiteral("2|08000|SAT em operação||"), FuncaoSAT::ConsultarSAT}, // another session
        {QStringLiteral("1|10000|Resposta com Sucesso|||900003522|DHCP"),
         FuncaoSAT::ConsultarStatusOperacional},
    };
    for (const auto& [texto, funcao] : casos) {
        SCOPED_TRACE(texto.toStdString());
        EXPECT_THROW(RespostaSAT::Le(texto, funcao, 1), ErroSAT);
    }
}

// The status layout is positional: each field lands in a StatusSAT member. Empty fields give an
// empty string or an invalid QDateTime, eight-digit fields become a QDate, and the last field
// becomes the integer ESTADO_OPERACAO.
TEST(RespostaSAT, StatusOperacional) {
    const RespostaSAT r = RespostaSAT::Le(
        QStringLiteral(
            "195195|10000|Resposta com Sucesso|||900003522|DHCP|192.168.000.100|00:07:25:15:14:cd|"
            "255.255.255.000|192.168.000.001|192.168.000.001|000.000.000.000|CONECTADO|ALTO|1870127104|"
            "1174929408|20150922165839|01.00.00|0.06|||||20150919233139|20150905|20200905|2"),
        FuncaoSAT::ConsultarStatusOperacional, 195195);
    EXPECT_EQ(r.status.NSERIE, QStringLiteral("900003522"));
    EXPECT_EQ(r.status.LAN_MAC, QStringLiteral("00:07:25:15:14:cd"));
    EXPECT_EQ(r.status.STATUS_LAN, QStringLiteral("CONECTADO"));
    EXPECT_EQ(r.status.DH_ATUAL, QDateTime(QDate(2015, 9, 22), QTime(16, 58, 39)));
    EXPECT_EQ(r.status.VER_LAYOUT, QStringLiteral("0.06"));
    EXPECT_TRUE(r.status.ULTIMO_CF_E_SAT.isEmpty());
    EXPECT_FALSE(r.status.DH_CFE.isValid());
    EXPECT_EQ(r.status.DH_ULTIMA, QDateTime(QDate(2015, 9, 19), QTime(23, 31, 39)));
    EXPECT_EQ(r.status.CERT_VENCIMENTO, QDate(2020, 9, 5));
    EXPECT_EQ(r.status.ESTADO_OPERACAO, 2);
    EXPECT_EQ(StatusSAT::TextoEstadoOperacao(2), QStringLiteral("Bloqueado pelo contribuinte"));
}

// With ConsultarNumeroSessao, the answer's own session (111) is accepted even though 222 was asked
// for, and the code 6000 makes it parse with the twelve-field sale layout.
TEST(RespostaSAT, RespostaGuardadaDeOutraSessao) {
    // ConsultarNumeroSessao hands back the lost sale's answer with its own session and layout.
    const RespostaSAT r = RespostaSAT::Le(
        QStringLiteral("111|06000|0000|Emitido|||%1|20150718154423|%2|2.00||x").arg(CFeBase64, Chave),
        FuncaoSAT::ConsultarNumeroSessao, 222);
    EXPECT_EQ(r.codigoDeRetorno, 6000);
    EXPECT_EQ(r.numeroSessao, 111);
    EXPECT_EQ(r.chaveConsulta, Chave);
    // A short answer with code 11003 carrying the asked session is read with the short layout,
    // without CF-e fields.
    EXPECT_EQ(RespostaSAT::Le(QStringLiteral("222|11003|Sessão não existe||"),
                              FuncaoSAT::ConsultarNumeroSessao, 222)
                  .codigoDeRetorno,
              11003);
}

// DigitoChave over the first 43 digits gives the 44th digit of the key above. ChaveValida accepts
// the key with or without the "CFe" prefix and rejects a changed last digit and a 43-digit key.
TEST(FormatoSAT, DigitosVerificadores) {
    EXPECT_EQ(FormatoSAT::DigitoChave(QStringLiteral("3515070872321800018659900004019000021513340")), 8);
    EXPECT_EQ(FormatoSAT::DigitoChave(QStringLiteral("3524126089285800013059001445364010688211513")), 3);
    EXPECT_TRUE(FormatoSAT::ChaveValida(QStringLiteral("CFe35150708723218000186599000040190000215133408")));
    EXPECT_TRUE(FormatoSAT::ChaveValida(QStringLiteral("35150708723218000186599000040190000215133408")));
    EXPECT_FALSE(FormatoSAT::ChaveValida(QStringLiteral("35150708723218000186599000040190000215133407")));
    EXPECT_FALSE(FormatoSAT::ChaveValida(QStringLiteral("3515070872321800018659900004019000021513340")));

    // Valid codes of 8, 12 and 13 digits pass. A changed check digit, a 7-digit code, a 14-digit
    // code and letters are all rejected.
    for (const char* valido : {"7894900011517", "4012345678901", "96385074", "012345678905"})
        EXPECT_TRUE(FormatoSAT::GTINValido(QString::fromLatin1(valido))) << valido;
    for (const char* invalido : {"7894900011518", "1234567", "78949000115170", "ABCDEFGH"})
        EXPECT_FALSE(FormatoSAT::GTINValido(QString::fromLatin1(invalido))) << invalido;

    // Besides a changed last digit, a number made of one repeated digit is rejected for both CNPJ
    // and CPF.
    EXPECT_TRUE(FormatoSAT::CNPJValido(QStringLiteral("08723218000186")));
    EXPECT_FALSE(FormatoSAT::CNPJValido(QStringLiteral("08723218000187")));
    EXPECT_FALSE(FormatoSAT::CNPJValido(QStringLiteral("11111111111111")));
    EXPECT_TRUE(FormatoSAT::CPFValido(QStringLiteral("11144477735")));
    EXPECT_FALSE(FormatoSAT::CPFValido(QStringLiteral("11144477736")));
    EXPECT_FALSE(FormatoSAT::CPFValido(QStringLiteral("00000000000")));
}
