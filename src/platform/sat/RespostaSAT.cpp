/*
 * Turns the pipe-separated text the SAT returns into a RespostaSAT, and names the functions and
 * operational states. Le splits the text, checks the session and return code, and reads the common
 * message fields. Only on a success code does it hand the rest to LeConteudo, which picks LeVenda,
 * LeStatus or a fixed-index reader by the function the code belongs to. Each reader first calls
 * ExigeCampos, so an answer short of fields throws ErroSAT instead of indexing past the list.
 * Base64 payloads go through DecodificaBase64, which also throws on bad input.
 */
#include "platform/sat/RespostaSAT.h"

#include "platform/sat/ErroSAT.h"
#include "platform/sat/FormatoSAT.h"

#include <QRegularExpression>

// Used in error messages; a FuncaoSAT cast from any number outside the enumerators falls through
// the switch to the empty string at the end.
QString NomeFuncaoSAT(FuncaoSAT funcao) {
    switch (funcao) {
    case FuncaoSAT::AtivarSAT:
        return QStringLiteral("AtivarSAT");
    case FuncaoSAT::ComunicarCertificadoICPBRASIL:
        return QStringLiteral("ComunicarCertificadoICPBRASIL");
    case FuncaoSAT::EnviarDadosVenda:
        return QStringLiteral("EnviarDadosVenda");
    case FuncaoSAT::CancelarUltimaVenda:
        return QStringLiteral("CancelarUltimaVenda");
    case FuncaoSAT::ConsultarSAT:
        return QStringLiteral("ConsultarSAT");
    case FuncaoSAT::TesteFimAFim:
        return QStringLiteral("TesteFimAFim");
    case FuncaoSAT::ConsultarStatusOperacional:
        return QStringLiteral("ConsultarStatusOperacional");
    case FuncaoSAT::ConsultarNumeroSessao:
        return QStringLiteral("ConsultarNumeroSessao");
    case FuncaoSAT::ConfigurarInterfaceDeRede:
        return QStringLiteral("ConfigurarInterfaceDeRede");
    case FuncaoSAT::AssociarAssinatura:
        return QStringLiteral("AssociarAssinatura");
    case FuncaoSAT::AtualizarSoftwareSAT:
        return QStringLiteral("AtualizarSoftwareSAT");
    case FuncaoSAT::ExtrairLogs:
        return QStringLiteral("ExtrairLogs");
    case FuncaoSAT::BloquearSAT:
        return QStringLiteral("BloquearSAT");
    case FuncaoSAT::DesbloquearSAT:
        return QStringLiteral("DesbloquearSAT");
    case FuncaoSAT::TrocarCodigoDeAtivacao:
        return QStringLiteral("TrocarCodigoDeAtivacao");
    case FuncaoSAT::ConsultarUltimaSessaoFiscal:
        return QStringLiteral("ConsultarUltimaSessaoFiscal");
    }
    return {};
}

// Any state outside 0 to 4 comes back as its own number, so 7 yields "7" rather than an empty
// string.
QString StatusSAT::TextoEstadoOperacao(int estado) {
    switch (estado) {
    case 0:
        return QStringLiteral("Desbloqueado");
    case 1:
        return QStringLiteral("Bloqueado pelo SEFAZ");
    case 2:
        return QStringLiteral("Bloqueado pelo contribuinte");
    case 3:
        return QStringLiteral("Bloqueio autônomo");
    case 4:
        return QStringLiteral("Bloqueado para desativação");
    }
    return QString::number(estado);
}

// Example: codigoDeRetorno 6000, message "ok", CCCC 5 and no SEFAZ message give "6000 - ok
// (0005)". CCCC is padded to four digits and left out when zero. A code read as 06000 prints as
// 6000 because it is kept as an int.
QString RespostaSAT::Descricao() const {
    QString texto = QStringLiteral("%1 - %2").arg(codigoDeRetorno).arg(mensagemRetorno);
    if (CCCC != 0)
        texto += QStringLiteral(" (%1)").arg(CCCC, 4, 10, QLatin1Char('0'));
    // cod and the SEFAZ message are joined and simplified, so an empty cod leaves no stray space.
    if (!mensagemSEFAZ.isEmpty())
        texto += QStringLiteral("\nSEFAZ: ") + QStringLiteral("%1 %2").arg(cod, mensagemSEFAZ).simplified();
    return texto;
}

namespace {

// Whitespace is stripped first so that line breaks inside the field do not abort decoding. An
// empty field is rejected explicitly, since decoding nothing would succeed with an empty result;
// oQue only names the payload in the message.
QByteArray DecodificaBase64(const QString& texto, const QString& oQue) {
    QString limpo = texto;
    limpo.remove(QRegularExpression(QStringLiteral("\\s")));
    const auto resultado =
        QByteArray::fromBase64Encoding(limpo.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (limpo.isEmpty() || !resultado)
        throw ErroSAT(QStringLiteral("O SAT retornou %1 que não está em Base64 válido.").arg(oQue));
    return *resultado;
}

// Only these three functions may carry the four-digit CCCC field after the return code, and Le
// still checks the field's shape before consuming it.
bool TemCCCC(FuncaoSAT funcao) {
    return funcao == FuncaoSAT::EnviarDadosVenda || funcao == FuncaoSAT::CancelarUltimaVenda ||
           funcao == FuncaoSAT::AssociarAssinatura;
}

// The message gives the code and both counts, e.g. a status answer of 20 fields reports "com 20
// campos, esperados 28".
void ExigeCampos(const RespostaSAT& r, int quantos) {
    if (r.RetornoLst.size() < quantos)
        throw ErroSAT(QStringLiteral("Resposta do SAT incompleta: código %1 com %2 campos, esperados %3.")
                          .arg(r.codigoDeRetorno)
                          .arg(r.RetornoLst.size())
                          .arg(quantos));
}

// primeiro is where Le stopped, which depends on whether CCCC was present: 6 with it (12 fields
// required), 5 without (11). The key is checked after every field is read, so an invalid key
// throws even when the rest parsed.
void LeVenda(RespostaSAT& r, int primeiro) {
    ExigeCampos(r, primeiro + 6);
    const QStringList& c = r.RetornoLst;
    r.arquivoCFeSAT = DecodificaBase64(c.at(primeiro), QStringLiteral("um CF-e"));
    r.timeStamp = FormatoSAT::LeDataHora(c.at(primeiro + 1));
    r.chaveConsulta = c.at(primeiro + 2).trimmed();
    r.valorTotalCFe = FormatoSAT::LeDecimal(c.at(primeiro + 3));
    r.CPFCNPJValue = c.at(primeiro + 4).trimmed();
    r.assinaturaQRCODE = c.at(primeiro + 5).trimmed();
    if (!FormatoSAT::ChaveValida(r.chaveConsulta))
        throw ErroSAT(
            QStringLiteral("O SAT retornou uma chave de CF-e inválida: \"%1\"").arg(r.chaveConsulta));
}

// Reads by fixed indexes 5 to 27 and ignores where Le stopped. The last field goes through toInt,
// which yields 0 for non-numeric text.
void LeStatus(RespostaSAT& r) {
    ExigeCampos(r, 28);
    const QStringList& c = r.RetornoLst;
    StatusSAT& s = r.status;
    const auto t = [&c](int i) { return c.at(i).trimmed(); };
    s.NSERIE = t(5);
    s.TIPO_LAN = t(6);
    s.LAN_IP = t(7);
    s.LAN_MAC = t(8);
    s.LAN_MASK = t(9);
    s.LAN_GW = t(10);
    s.LAN_DNS_1 = t(11);
    s.LAN_DNS_2 = t(12);
    s.STATUS_LAN = t(13);
    s.NIVEL_BATERIA = t(14);
    s.MT_TOTAL = t(15);
    s.MT_USADA = t(16);
    s.DH_ATUAL = FormatoSAT::LeDataHora(t(17));
    s.VER_SB = t(18);
    s.VER_LAYOUT = t(19);
    s.ULTIMO_CF_E_SAT = t(20);
    s.LISTA_INICIAL = t(21);
    s.LISTA_FINAL = t(22);
    s.DH_CFE = FormatoSAT::LeDataHora(t(23));
    s.DH_ULTIMA = FormatoSAT::LeDataHora(t(24));
    s.CERT_EMISSAO = FormatoSAT::LeData(t(25));
    s.CERT_VENCIMENTO = FormatoSAT::LeData(t(26));
    s.ESTADO_OPERACAO = t(27).toInt();
}

// Contents that follow the standard fields of a successful answer.
void LeConteudo(RespostaSAT& r, FuncaoSAT funcaoResposta, int proximo) {
    // Only sale and cancellation use proximo. TesteFimAFim and ExtrairLogs start at fixed index 5,
    // and other functions have no contents past the messages.
    switch (funcaoResposta) {
    case FuncaoSAT::EnviarDadosVenda:
    case FuncaoSAT::CancelarUltimaVenda:
        LeVenda(r, proximo);
        break;
    case FuncaoSAT::ConsultarStatusOperacional:
        LeStatus(r);
        break;
    case FuncaoSAT::TesteFimAFim:
        // Nine fields: CF-e at 5, timestamp at 6, document number at 7, key at 8.
        ExigeCampos(r, 9);
        r.arquivoCFeSAT = DecodificaBase64(r.RetornoLst.at(5), QStringLiteral("um CF-e"));
        r.timeStamp = FormatoSAT::LeDataHora(r.RetornoLst.at(6));
        r.numDocFiscal = r.RetornoLst.at(7).trimmed();
        r.chaveConsulta = r.RetornoLst.at(8).trimmed();
        break;
    case FuncaoSAT::ExtrairLogs:
        ExigeCampos(r, 6);
        r.arquivoLog = DecodificaBase64(r.RetornoLst.at(5), QStringLiteral("um arquivo de log"));
        break;
    default:
        break;
    }
}

} // namespace

RespostaSAT RespostaSAT::Le(const QString& texto, FuncaoSAT funcao, int sessao) {
    RespostaSAT r;
    r.RetornoStr = texto;
    QString limpo = texto;
    // Trailing CR, LF and NUL characters are cut so that they do not stick to the last field; NUL
    // is not whitespace, so trimmed() would keep it.
    while (limpo.endsWith(u'\n') || limpo.endsWith(u'\r') || limpo.endsWith(QChar(0)))
        limpo.chop(1);
    if (limpo.trimmed().isEmpty())
        throw ErroSAT(QStringLiteral("O SAT não retornou resposta para %1.").arg(NomeFuncaoSAT(funcao)));
    r.RetornoLst = limpo.split(u'|');
    // At most nine digits keeps toInt within int range; the return code must be exactly five
    // digits, such as 06000.
    static const QRegularExpression numero(QStringLiteral("^\\d{1,9}$"));
    static const QRegularExpression codigo(QStringLiteral("^\\d{5}$"));
    if (r.RetornoLst.size() < 3 || !numero.match(r.RetornoLst.at(0).trimmed()).hasMatch() ||
        !codigo.match(r.RetornoLst.at(1).trimmed()).hasMatch())
        throw ErroSAT(QStringLiteral("Resposta do SAT inválida para %1: \"%2\"")
                          .arg(NomeFuncaoSAT(funcao), limpo.left(200)));
    r.numeroSessao = r.RetornoLst.at(0).toInt();
    r.codigoDeRetorno = r.RetornoLst.at(1).toInt();

    // ConsultarNumeroSessao and ConsultarUltimaSessaoFiscal hand back the stored answer
    // of another function, with that function's session and layout.
    const auto funcaoResposta = static_cast<FuncaoSAT>(r.codigoDeRetorno / 1000);
    // The function is the code's thousands: 06000 / 1000 = 6, EnviarDadosVenda.
    // ConsultarNumeroSessao accepts a stored answer of any function, while
    // ConsultarUltimaSessaoFiscal accepts only a sale or cancellation.
    const bool respostaGuardada =
        funcao == FuncaoSAT::ConsultarNumeroSessao ||
        (funcao == FuncaoSAT::ConsultarUltimaSessaoFiscal &&
         (funcaoResposta == FuncaoSAT::EnviarDadosVenda || funcaoResposta == FuncaoSAT::CancelarUltimaVenda));
    if (funcaoResposta != funcao && !respostaGuardada)
        throw ErroSAT(QStringLiteral("O SAT respondeu a %1 com o código %2, que não é dessa função.")
                          .arg(NomeFuncaoSAT(funcao), r.RetornoLst.at(1)));
    // The session is compared only when the code belongs to the called function; a stored answer
    // carries the session of the earlier call.
    if (funcaoResposta == funcao && r.numeroSessao != sessao)
        throw ErroSAT(QStringLiteral("O SAT respondeu à sessão %1, mas a sessão enviada foi %2.")
                          .arg(r.numeroSessao)
                          .arg(sessao));

    static const QRegularExpression cccc(QStringLiteral("^\\d{4}$"));
    // Example "123456|06000|0000|msg|cod|sefaz|…": 0000 is taken as CCCC, the messages sit at 3 to
    // 5 and the sale contents start at 6. value() returns empty strings for missing fields, so a
    // three-field answer still reads.
    int campo = 2;
    if (TemCCCC(funcaoResposta) && cccc.match(r.RetornoLst.at(2).trimmed()).hasMatch())
        r.CCCC = r.RetornoLst.at(campo++).toInt();
    r.mensagemRetorno = r.RetornoLst.value(campo++).trimmed();
    r.cod = r.RetornoLst.value(campo++).trimmed();
    r.mensagemSEFAZ = r.RetornoLst.value(campo++).trimmed();
    // The CSR is decoded leniently with plain fromBase64, and whether or not the call succeeded.
    if (funcaoResposta == FuncaoSAT::AtivarSAT && r.RetornoLst.size() > 5)
        r.CSR = QByteArray::fromBase64(r.RetornoLst.at(5).trimmed().toLatin1());
    // Sucesso is any positive exact multiple of 1000, e.g. 6000 or 10000; other codes keep only
    // the messages.
    if (r.Sucesso())
        LeConteudo(r, funcaoResposta, campo);
    return r;
}
