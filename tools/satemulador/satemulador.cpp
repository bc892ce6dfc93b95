// The standard SAT functions (extern "C", cdecl), each answering a pipe-separated
// text from a buffer that stays valid until the next call.

#include "Emulador.h"

#include "platform/sat/FormatoSAT.h"

#include <QDir>
#include <QFile>
#include <fcntl.h>
#include <functional>
#include <libxml/parser.h>
#include <mutex>
#include <sys/file.h>
#include <unistd.h>

// Gives each SAT function C linkage and default visibility, so it is exported under its plain name
// even when the library hides symbols by default.
#define SAT_EXPORTA extern "C" __attribute__((visibility("default")))

using namespace Emulador;

namespace {

// Serializes calls within one process. Together with the folder lock, it keeps each call's load,
// change and save of Estado from interleaving with another call's.
std::mutex g_mutex;
// Owns the bytes of the latest answer. The pointer every exported function returns points into it,
// so a caller must copy the text before the next call overwrites it.
QByteArray g_resposta;

// Exclusive use of the state folder, also against other processes.
class TravaPasta {
public:
    // Creates satemulador.lock in the state folder with mode 0600 and blocks in flock until it
    // holds an exclusive lock, so a second process using the same folder waits. If open fails,
    // m_fd is negative and the call goes on without the lock.
    TravaPasta()
        : m_fd(open(QFile::encodeName(QDir(Pasta()).filePath(QStringLiteral("satemulador.lock"))).constData(),
                    O_CREAT | O_RDWR | O_CLOEXEC, 0600)) {
        if (m_fd >= 0)
            flock(m_fd, LOCK_EX);
    }
    // Closing the descriptor releases the flock, so the lock lasts exactly as long as this object,
    // which is the rest of Executa.
    ~TravaPasta() {
        if (m_fd >= 0)
            close(m_fd);
    }

private:
    // Descriptor of the lock file, negative when open failed.
    int m_fd;
};

// Builds the five-digit EEEEE field: function number padded to two digits, then suffix padded to
// three. Codigo(6, 0) gives "06000" and Codigo(4, 97) gives "04097".
QString Codigo(int funcao, int sufixo) {
    return QStringLiteral("%1%2").arg(funcao, 2, 10, QLatin1Char('0')).arg(sufixo, 3, 10, QLatin1Char('0'));
}

// sessao|EEEEE|mensagem|cod|mensagemSEFAZ[|extras]
QString Padrao(int sessao, int funcao, int sufixo, const QString& mensagem, const QStringList& extras = {}) {
    // The two empty strings are the cod and mensagemSEFAZ fields. Padrao(12, 8, 0, "SAT em
    // operação") yields "12|08000|SAT em operação||", and any extras follow after another pipe.
    return (QStringList{QString::number(sessao), Codigo(funcao, sufixo), mensagem, QString(), QString()} +
            extras)
        .join(u'|');
}

// sessao|EEEEE|CCCC|mensagem|cod|mensagemSEFAZ[|extras]
QString ComAlerta(int sessao, int funcao, int sufixo, int cccc, const QString& mensagem,
                  const QStringList& extras = {}) {
    // CCCC is padded to four digits, so ComAlerta(5, 6, 0, 1005, m) yields "5|06000|1005|m||".
    return (QStringList{QString::number(sessao), Codigo(funcao, sufixo),
                        QString::number(cccc).rightJustified(4, u'0'), mensagem, QString(), QString()} +
            extras)
        .join(u'|');
}

// Stores the answer as UTF-8 in g_resposta and hands out its data pointer.
const char* Responde(const QString& texto) {
    g_resposta = texto.toUtf8();
    return g_resposta.constData();
}

// Runs one function on the loaded state: the session number is checked first, the
// answer is kept for ConsultarNumeroSessao and the state saved.
const char* Executa(int funcao, int sessao, const std::function<QString(Estado&)>& corpo) {
    // Both locks are taken before the state is loaded, so no other call can save between this
    // call's load and save.
    std::lock_guard trava(g_mutex);
    TravaPasta travaPasta;
    Estado estado = Estado::Carrega();
    QString resposta;
    // A session number outside 1..999999, or still among the recent ones, is refused with suffix
    // 97 before the body runs. The number is not recorded and ultimaResposta is left as it was.
    if (sessao < 1 || sessao > 999999 || estado.sessoes.contains(sessao)) {
        resposta = Padrao(sessao, funcao, 97, QStringLiteral("Número de sessão inválido"));
        estado.Registra(QStringLiteral("SAT"), QStringLiteral("erro"), resposta);
        estado.Salva();
        return Responde(resposta);
    }
    // An exception escaping the body becomes a suffix-99 answer, so the session is still recorded
    // and the state saved.
    try {
        resposta = corpo(estado);
    } catch (...) {
        resposta = Padrao(sessao, funcao, 99, QStringLiteral("Erro desconhecido"));
    }
    // Only the last 100 session numbers are remembered. After the 101st call the oldest drops out
    // and that number is accepted again.
    estado.sessoes.append(sessao);
    while (estado.sessoes.size() > 100)
        estado.sessoes.removeFirst();
    // Function 11 is ConsultarNumeroSessao. Skipping it keeps the query from overwriting the
    // answer it asks about, so repeated queries return the same text.
    if (funcao != 11) {
        estado.ultimaSessao = sessao;
        estado.ultimaResposta = resposta;
    }
    // Only the first six pipe fields, cut to 200 characters, go to the log, which keeps base64
    // extras out of it.
    estado.Registra(QStringLiteral("SAT-AC"), QStringLiteral("info"), resposta.section(u'|', 0, 5).left(200));
    // A document whose number was not recorded would be issued again: without the state, nothing happened.
    if (!estado.Salva())
        resposta =
            Padrao(sessao, funcao, 99, QStringLiteral("Erro ao gravar o estado do SAT em %1").arg(Pasta()));
    return Responde(resposta);
}

// A null pointer becomes an empty QString, so a missing argument compares like empty text.
QString Texto(const char* c) {
    return c ? QString::fromUtf8(c) : QString();
}

// Activation code of an activated device; before activation any code is accepted.
bool CodigoRecusado(const Estado& estado, const char* codigo) {
    // True only on an activated device whose code does not match. Functions that need activation
    // test e.ativado separately before calling this.
    return estado.ativado && !estado.CodigoConfere(Texto(codigo));
}

// An empty string means not blocked. State 1 uses the sefaz suffix, 2 the taxpayer one and any
// other value outro. EnviarDadosVenda passes 6, 7, 8, so state 2 gives "06006".
QString Bloqueio(const Estado& estado, int sessao, int funcao, int taxpayer, int sefaz, int outro) {
    switch (estado.estadoOperacao) {
    case 0:
        return {};
    case 1:
        return Padrao(sessao, funcao, sefaz, QStringLiteral("SAT bloqueado pela SEFAZ"));
    case 2:
        return Padrao(sessao, funcao, taxpayer, QStringLiteral("SAT bloqueado pelo contribuinte"));
    default:
        return Padrao(sessao, funcao, outro, QStringLiteral("SAT bloqueado"));
    }
}

// An invalid date, such as ultimoDocumentoDataHora before any document, becomes an empty field.
QString Data(const QDateTime& d) {
    return d.isValid() ? d.toString(QStringLiteral("yyyyMMddHHmmss")) : QString();
}

} // namespace

// Subcommand 1 activates at once with a test certificate. Subcommands 2 and 3 store the CNPJ, cUF
// and code, then answer suffix 6 with a base64 CSR as an extra field. Subcommand 2 leaves ativado
// false until ComunicarCertificadoICPBRASIL sets it.
SAT_EXPORTA char* AtivarSAT(int numeroSessao, int subComando, char* codigoDeAtivacao, char* CNPJ, int cUF) {
    return const_cast<char*>(Executa(4, numeroSessao, [&](Estado& e) {
        const QString codigo = Texto(codigoDeAtivacao), cnpj = Texto(CNPJ);
        // An activated device refuses subcommands 1 and 2 with "04003".
        if (e.ativado && subComando != 3)
            return Padrao(numeroSessao, 4, 3, QStringLiteral("SAT já ativado"));
        // Subcommand 3 is only accepted on a device that is already activated.
        if (subComando < 1 || subComando > 3 || (subComando == 3 && !e.ativado))
            return Padrao(numeroSessao, 4, 99, QStringLiteral("Subcomando de ativação inválido"));
        if (subComando == 3 && !e.CodigoConfere(codigo))
            return Padrao(numeroSessao, 4, 99, QStringLiteral("Código de ativação inválido"));
        // Length is counted in QString characters and must be 6 to 32.
        if (codigo.size() < 6 || codigo.size() > 32)
            return Padrao(numeroSessao, 4, 99,
                          QStringLiteral("Código de ativação deve ter de 6 a 32 caracteres"));
        // cUF is accepted from 11 to 53 inclusive. Either failure answers suffix 2.
        if (!FormatoSAT::CNPJValido(cnpj) || cUF < 11 || cUF > 53)
            return Padrao(numeroSessao, 4, 2, QStringLiteral("SEFAZ não reconhece este SAT (CNPJ inválido)"));
        const Configuracao config = LeConfiguracao();
        e.CNPJ = cnpj;
        e.cUF = cUF;
        e.DefineCodigo(codigo);
        if (subComando == 1) {
            e.ativado = true;
            e.certificadoPem = CertificadoTeste(config, cnpj, Agora());
            return Padrao(numeroSessao, 4, 0, QStringLiteral("Ativado corretamente"));
        }
        const QByteArray csr = PedidoCertificado(config, cnpj);
        return Padrao(numeroSessao, 4, 6, QStringLiteral("CSR ICP-BRASIL criado com sucesso"),
                      {QString::fromLatin1(csr.toBase64())});
    }));
}

SAT_EXPORTA char* ComunicarCertificadoICPBRASIL(int numeroSessao, char* codigoDeAtivacao, char* certificado) {
    return const_cast<char*>(Executa(5, numeroSessao, [&](Estado& e) {
        // Uses CodigoConfere directly rather than CodigoRecusado, so even before activation the
        // code stored by AtivarSAT must be given.
        if (!e.CodigoConfere(Texto(codigoDeAtivacao)))
            return Padrao(numeroSessao, 5, 1, QStringLiteral("Código de ativação inválido"));
        // A null certificate is checked as empty bytes.
        if (!CertificadoDaChave(QByteArray(certificado ? certificado : "")))
            return Padrao(numeroSessao, 5, 3, QStringLiteral("Certificado inválido"));
        // Stores the certificate and activates the device, which enables the functions that test
        // e.ativado.
        e.certificadoPem = Texto(certificado);
        e.ativado = true;
        return Padrao(numeroSessao, 5, 0, QStringLiteral("Certificado transmitido com sucesso"));
    }));
}

// Checks run in a fixed order, each with CCCC 0: activation, code, association, blocking, then
// size.
SAT_EXPORTA char* EnviarDadosVenda(int numeroSessao, char* codigoDeAtivacao, char* dadosVenda) {
    return const_cast<char*>(Executa(6, numeroSessao, [&](Estado& e) {
        if (!e.ativado)
            return ComAlerta(numeroSessao, 6, 2, 0, QStringLiteral("SAT ainda não ativado"));
        if (CodigoRecusado(e, codigoDeAtivacao))
            return ComAlerta(numeroSessao, 6, 1, 0, QStringLiteral("Código de ativação inválido"));
        if (!e.associado)
            return ComAlerta(numeroSessao, 6, 3, 0, QStringLiteral("SAT não vinculado ao AC"));
        if (const QString bloqueio = Bloqueio(e, numeroSessao, 6, 6, 7, 8); !bloqueio.isEmpty())
            return bloqueio;
        const QByteArray dados(dadosVenda ? dadosVenda : "");
        // The limit is 1500 × 1024 = 1536000 bytes; anything larger is refused with suffix 5.
        if (dados.size() > 1500 * 1024)
            return ComAlerta(numeroSessao, 6, 5, 0, QStringLiteral("Tamanho do CF-e-SAT superior a 1.500KB"));
        try {
            const QDateTime agora = Agora();
            // The document takes number ultimoNCFe + 1. The counter only advances after EmiteVenda
            // returns, so a Rejeicao leaves numbering unchanged.
            const Documento d = EmiteVenda(dados, e, LeConfiguracao(), e.ultimoNCFe + 1, agora);
            e.ultimoNCFe++;
            e.ultimaChave = d.chave;
            e.ultimaVendaXml = QString::fromLatin1(d.xml.toBase64());
            e.ultimaVendaCancelada = false;
            e.ultimoDocumentoChave = d.chave;
            e.ultimoDocumentoDataHora = agora;
            // An input declaring versaoDadosEnt="0.07" succeeds with alert 1005 in the CCCC field.
            const int alerta = dados.contains("versaoDadosEnt=\"0.07\"") ? 1005 : 0;
            // Kept in the state so ConsultarUltimaSessaoFiscal can return it verbatim. Extras are
            // the base64 XML, the issue time, "CFe" plus the key, the total via Centavos,
            // documentoDest and assinaturaQRCODE.
            e.ultimaRespostaFiscal =
                ComAlerta(numeroSessao, 6, 0, alerta, QStringLiteral("Emitido com sucesso + conteúdo notas"),
                          {e.ultimaVendaXml, Data(agora), QStringLiteral("CFe") + d.chave,
                           Centavos(d.vCFeCentavos), d.documentoDest, d.assinaturaQRCODE});
            return e.ultimaRespostaFiscal;
        } catch (const Rejeicao& r) {
            // A rejection maps erroFuncao to the EEEEE suffix and codigo to CCCC.
            return ComAlerta(numeroSessao, 6, r.erroFuncao, r.codigo, r.mensagem);
        }
    }));
}

SAT_EXPORTA char* CancelarUltimaVenda(int numeroSessao, char* codigoDeAtivacao, char* chave,
                                      char* dadosCancelamento) {
    // Same check order as a sale, except that a missing activation gives suffix 99 and association
    // failure gives suffix 4.
    return const_cast<char*>(Executa(7, numeroSessao, [&](Estado& e) {
        if (!e.ativado)
            return ComAlerta(numeroSessao, 7, 99, 0, QStringLiteral("SAT ainda não ativado"));
        if (CodigoRecusado(e, codigoDeAtivacao))
            return ComAlerta(numeroSessao, 7, 1, 0, QStringLiteral("Código de ativação inválido"));
        if (!e.associado)
            return ComAlerta(numeroSessao, 7, 4, 0, QStringLiteral("Vinculação do AC não confere"));
        // Blocking states other than 1 and 2 answer suffix 99.
        if (const QString bloqueio = Bloqueio(e, numeroSessao, 7, 6, 7, 99); !bloqueio.isEmpty())
            return bloqueio;
        try {
            const QDateTime agora = Agora();
            // The cancellation consumes its own number, ultimoNCFe + 1.
            const Documento d =
                EmiteCancelamento(Texto(chave), QByteArray(dadosCancelamento ? dadosCancelamento : ""), e,
                                  LeConfiguracao(), e.ultimoNCFe + 1, agora);
            e.ultimoNCFe++;
            // ultimaChave and ultimaVendaXml stay those of the sale, and only the cancelled flag
            // changes.
            e.ultimaVendaCancelada = true;
            e.ultimoDocumentoChave = d.chave;
            e.ultimoDocumentoDataHora = agora;
            e.ultimaRespostaFiscal = ComAlerta(
                numeroSessao, 7, 0, 0,
                QStringLiteral("Cupom cancelado com sucesso + conteúdo CF-e-SAT cancelado"),
                {QString::fromLatin1(d.xml.toBase64()), Data(agora), QStringLiteral("CFe") + d.chave,
                 Centavos(d.vCFeCentavos), d.documentoDest, d.assinaturaQRCODE});
            return e.ultimaRespostaFiscal;
        } catch (const Rejeicao& r) {
            return ComAlerta(numeroSessao, 7, r.erroFuncao, r.codigo, r.mensagem);
        }
    }));
}

// Succeeds whenever the session number passes Executa's check; the state is not consulted.
SAT_EXPORTA char* ConsultarSAT(int numeroSessao) {
    return const_cast<char*>(Executa(8, numeroSessao, [&](Estado&) {
        return Padrao(numeroSessao, 8, 0, QStringLiteral("SAT em operação"));
    }));
}

SAT_EXPORTA char* TesteFimAFim(int numeroSessao, char* codigoDeAtivacao, char* dadosVenda) {
    // Passes number 0 and does not touch counters or ultimaRespostaFiscal, so a test sale consumes
    // no document number. Association and blocking are not checked.
    return const_cast<char*>(Executa(9, numeroSessao, [&](Estado& e) {
        if (!e.ativado)
            return Padrao(numeroSessao, 9, 2, QStringLiteral("SAT ainda não ativado"));
        if (CodigoRecusado(e, codigoDeAtivacao))
            return Padrao(numeroSessao, 9, 1, QStringLiteral("Código de ativação inválido"));
        try {
            const QDateTime agora = Agora();
            const Documento d =
                EmiteVenda(QByteArray(dadosVenda ? dadosVenda : ""), e, LeConfiguracao(), 0, agora);
            return Padrao(numeroSessao, 9, 0, QStringLiteral("Emitido com sucesso"),
                          {QString::fromLatin1(d.xml.toBase64()), Data(agora), QStringLiteral("000000"),
                           QStringLiteral("CFe") + d.chave});
        } catch (const Rejeicao& r) {
            // A rejection folds into suffix 99, with its code in the message, such as "msg
            // (1234)".
            return Padrao(numeroSessao, 9, 99, QStringLiteral("%1 (%2)").arg(r.mensagem).arg(r.codigo));
        }
    }));
}

SAT_EXPORTA char* ConsultarStatusOperacional(int numeroSessao, char* codigoDeAtivacao) {
    // Most network fields are fixed text; only tipoLan and the fields from config, Agora and
    // certificate validity come from the state or config.
    return const_cast<char*>(Executa(10, numeroSessao, [&](Estado& e) {
        if (CodigoRecusado(e, codigoDeAtivacao))
            return Padrao(numeroSessao, 10, 1, QStringLiteral("Código de ativação inválido"));
        const Configuracao config = LeConfiguracao();
        const QPair<QDate, QDate> validade = ValidadeCertificado(e.certificadoPem);
        const QDateTime agora = Agora();
        // Log size is estimated as entries / 8 + 1, so 20 entries read "3 Kbytes". The last field
        // is estadoOperacao as a number.
        return Padrao(numeroSessao, 10, 0, QStringLiteral("Resposta com Sucesso"),
                      {QString::number(config.nserieSAT).rightJustified(9, u'0'),
                       e.tipoLan,
                       QStringLiteral("192.168.000.100"),
                       QStringLiteral("00:16:3e:53:41:54"),
                       QStringLiteral("255.255.255.000"),
                       QStringLiteral("192.168.000.001"),
                       QStringLiteral("192.168.000.001"),
                       QStringLiteral("000.000.000.000"),
                       QStringLiteral("CONECTADO"),
                       QStringLiteral("ALTO"),
                       QStringLiteral("4 GB"),
                       QStringLiteral("%1 Kbytes").arg(e.logs.size() / 8 + 1),
                       Data(agora),
                       config.VER_SB,
                       QStringLiteral("0.08"),
                       e.ultimoDocumentoChave,
                       QString(),
                       QString(),
                       Data(e.ultimoDocumentoDataHora),
                       Data(agora),
                       validade.first.toString(QStringLiteral("yyyyMMdd")),
                       validade.second.toString(QStringLiteral("yyyyMMdd")),
                       QString::number(e.estadoOperacao)});
    }));
}

SAT_EXPORTA char* ConsultarNumeroSessao(int numeroSessao, char* codigoDeAtivacao, int cNumeroDeSessao) {
    // Only the last non-11 session's answer is kept. If sessions 10 and then 12 ran, asking for 10
    // gives suffix 3. The stored text is returned as it was, with its original session number.
    return const_cast<char*>(Executa(11, numeroSessao, [&](Estado& e) {
        if (!e.ativado)
            return Padrao(numeroSessao, 11, 2, QStringLiteral("SAT ainda não ativado"));
        if (CodigoRecusado(e, codigoDeAtivacao))
            return Padrao(numeroSessao, 11, 1, QStringLiteral("Código de ativação inválido"));
        if (cNumeroDeSessao != e.ultimaSessao || e.ultimaResposta.isEmpty())
            return Padrao(numeroSessao, 11, 3, QStringLiteral("Sessão não existe"));
        return e.ultimaResposta;
    }));
}

SAT_EXPORTA char* ConfigurarInterfaceDeRede(int numeroSessao, char* codigoDeAtivacao,
                                            char* dadosConfiguracao) {
    return const_cast<char*>(Executa(12, numeroSessao, [&](Estado& e) {
        if (CodigoRecusado(e, codigoDeAtivacao))
            return Padrao(numeroSessao, 12, 1, QStringLiteral("Código de ativação inválido"));
        const QByteArray dados(dadosConfiguracao ? dadosConfiguracao : "");
        // The unique_ptr frees the parsed document on every return path. Network access and parser
        // messages are disabled, and malformed input gives a null doc.
        std::unique_ptr<xmlDoc, void (*)(xmlDoc*)> doc(
            xmlReadMemory(dados.constData(), dados.size(), nullptr, nullptr,
                          XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING),
            xmlFreeDoc);
        xmlNode* raiz = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
        QString tipoInter, tipoLan;
        // Only direct children of the root are read, and a repeated tag overwrites the earlier
        // value.
        for (xmlNode* no = raiz ? raiz->children : nullptr; no; no = no->next) {
            // xmlNodeGetContent returns an allocated copy, which is freed right after conversion.
            xmlChar* c = xmlNodeGetContent(no);
            const QString valor = QString::fromUtf8(reinterpret_cast<const char*>(c)).trimmed();
            xmlFree(c);
            if (xmlStrcmp(no->name, reinterpret_cast<const xmlChar*>("tipoInter")) == 0)
                tipoInter = valor;
            else if (xmlStrcmp(no->name, reinterpret_cast<const xmlChar*>("tipoLan")) == 0)
                tipoLan = valor;
        }
        // The root must be named config, tipoInter ETHE or WIFI and tipoLan DHCP, PPPOE or IPFIX,
        // compared case-sensitively after trimming. Only tipoLan is stored.
        if (!raiz || xmlStrcmp(raiz->name, reinterpret_cast<const xmlChar*>("config")) != 0 ||
            !QStringList{QStringLiteral("ETHE"), QStringLiteral("WIFI")}.contains(tipoInter) ||
            !QStringList{QStringLiteral("DHCP"), QStringLiteral("PPPOE"), QStringLiteral("IPFIX")}.contains(
                tipoLan))
            return Padrao(numeroSessao, 12, 2, QStringLiteral("Dados fora do padrão a ser informado"));
        e.tipoLan = tipoLan;
        return Padrao(numeroSessao, 12, 0, QStringLiteral("Rede configurada com sucesso"));
    }));
}

SAT_EXPORTA char* AssociarAssinatura(int numeroSessao, char* codigoDeAtivacao, char* CNPJvalue,
                                     char* assinaturaCNPJs) {
    // The 28-character argument is two CNPJs. The first 14 characters must be a valid CNPJ, and
    // the last 14 must equal the CNPJ stored at activation.
    return const_cast<char*>(Executa(13, numeroSessao, [&](Estado& e) {
        const QString cnpjs = Texto(CNPJvalue), assinatura = Texto(assinaturaCNPJs).trimmed();
        if (!e.ativado)
            return ComAlerta(numeroSessao, 13, 99, 0, QStringLiteral("SAT ainda não ativado"));
        if (CodigoRecusado(e, codigoDeAtivacao))
            return ComAlerta(numeroSessao, 13, 1, 0, QStringLiteral("Código de ativação inválido"));
        // The trimmed signature must have 1 to 344 characters.
        if (assinatura.isEmpty() || assinatura.size() > 344)
            return ComAlerta(numeroSessao, 13, 3, 0, QStringLiteral("Assinatura fora do padrão informado"));
        // A mismatch answers "13004|1540" in the first two alert fields.
        if (cnpjs.size() != 28 || !FormatoSAT::CNPJValido(cnpjs.left(14)) || cnpjs.mid(14) != e.CNPJ)
            return ComAlerta(numeroSessao, 13, 4, 1540,
                             QStringLiteral("CNPJs da vinculação diferentes dos informados"));
        // Association is what EnviarDadosVenda and CancelarUltimaVenda require.
        e.associado = true;
        e.CNPJSoftwareHouse = cnpjs.left(14);
        e.signAC = assinatura;
        return ComAlerta(numeroSessao, 13, 0, 0, QStringLiteral("Assinatura do AC registrada"));
    }));
}

SAT_EXPORTA char* AtualizarSoftwareSAT(int numeroSessao, char* codigoDeAtivacao) {
    // Only checks the code; no state changes.
    return const_cast<char*>(Executa(14, numeroSessao, [&](Estado& e) {
        if (CodigoRecusado(e, codigoDeAtivacao))
            return Padrao(numeroSessao, 14, 1, QStringLiteral("Código de ativação inválido"));
        return Padrao(numeroSessao, 14, 0, QStringLiteral("Software atualizado com sucesso"));
    }));
}

SAT_EXPORTA char* ExtrairLogs(int numeroSessao, char* codigoDeAtivacao) {
    // Joins all log entries with newlines and sends them as one base64 extra field.
    return const_cast<char*>(Executa(15, numeroSessao, [&](Estado& e) {
        if (CodigoRecusado(e, codigoDeAtivacao))
            return Padrao(numeroSessao, 15, 1, QStringLiteral("Código de ativação inválido"));
        return Padrao(numeroSessao, 15, 0, QStringLiteral("Transferência completa"),
                      {QString::fromLatin1(e.logs.join(u'\n').toUtf8().toBase64())});
    }));
}

SAT_EXPORTA char* BloquearSAT(int numeroSessao, char* codigoDeAtivacao) {
    return const_cast<char*>(Executa(16, numeroSessao, [&](Estado& e) {
        if (!e.ativado)
            return Padrao(numeroSessao, 16, 99, QStringLiteral("SAT ainda não ativado"));
        if (CodigoRecusado(e, codigoDeAtivacao))
            return Padrao(numeroSessao, 16, 1, QStringLiteral("Código de ativação inválido"));
        // Blocking only starts from state 0; any other state is refused with suffix 2.
        if (e.estadoOperacao != 0)
            return Padrao(numeroSessao, 16, 2, QStringLiteral("SAT já bloqueado"));
        e.estadoOperacao = 2;
        return Padrao(numeroSessao, 16, 0, QStringLiteral("Equipamento SAT bloqueado com sucesso"));
    }));
}

SAT_EXPORTA char* DesbloquearSAT(int numeroSessao, char* codigoDeAtivacao) {
    return const_cast<char*>(Executa(17, numeroSessao, [&](Estado& e) {
        if (!e.ativado)
            return Padrao(numeroSessao, 17, 99, QStringLiteral("SAT ainda não ativado"));
        if (CodigoRecusado(e, codigoDeAtivacao))
            return Padrao(numeroSessao, 17, 1, QStringLiteral("Código de ativação inválido"));
        // State 2, and any value not listed, falls through and unblocks.
        switch (e.estadoOperacao) {
        case 0:
            return Padrao(numeroSessao, 17, 5, QStringLiteral("SAT já desbloqueado"));
        case 1:
            return Padrao(numeroSessao, 17, 3, QStringLiteral("SAT bloqueado pela SEFAZ"));
        case 3:
            return Padrao(numeroSessao, 17, 6, QStringLiteral("SAT com bloqueio autônomo"));
        case 4:
            return Padrao(numeroSessao, 17, 7, QStringLiteral("SAT bloqueado para desativação"));
        }
        e.estadoOperacao = 0;
        return Padrao(numeroSessao, 17, 0, QStringLiteral("Equipamento SAT desbloqueado com sucesso"));
    }));
}

SAT_EXPORTA char* TrocarCodigoDeAtivacao(int numeroSessao, char* codigoDeAtivacao, int opcao,
                                         char* novoCodigo, char* confNovoCodigo) {
    // Option 1 needs the current code; option 2 needs the emergency code from config. Any other
    // option passes both checks and is then refused with 99. Confirmation is checked before
    // length.
    return const_cast<char*>(Executa(18, numeroSessao, [&](Estado& e) {
        const QString codigo = Texto(codigoDeAtivacao), novo = Texto(novoCodigo);
        if (!e.ativado)
            return Padrao(numeroSessao, 18, 99, QStringLiteral("SAT ainda não ativado"));
        if (opcao == 1 && !e.CodigoConfere(codigo))
            return Padrao(numeroSessao, 18, 1, QStringLiteral("Código de ativação inválido"));
        if (opcao == 2 && codigo != LeConfiguracao().codigoEmergencia)
            return Padrao(numeroSessao, 18, 2, QStringLiteral("Código de ativação de emergência incorreto"));
        if (opcao != 1 && opcao != 2)
            return Padrao(numeroSessao, 18, 99, QStringLiteral("Opção inválida"));
        if (novo != Texto(confNovoCodigo))
            return Padrao(numeroSessao, 18, 99, QStringLiteral("Confirmação do novo código não confere"));
        if (novo.size() < 6 || novo.size() > 32)
            return Padrao(numeroSessao, 18, 99,
                          QStringLiteral("Código de ativação deve ter de 6 a 32 caracteres"));
        e.DefineCodigo(novo);
        return Padrao(numeroSessao, 18, 0, QStringLiteral("Código de ativação alterado com sucesso"));
    }));
}

SAT_EXPORTA char* ConsultarUltimaSessaoFiscal(int numeroSessao, char* codigoDeAtivacao) {
    // There is no activation check, and before activation any code is accepted. The answer is
    // empty until the first successful sale or cancellation. It is returned verbatim, with the
    // session number of the original call.
    return const_cast<char*>(Executa(19, numeroSessao, [&](Estado& e) {
        if (CodigoRecusado(e, codigoDeAtivacao))
            return Padrao(numeroSessao, 19, 1, QStringLiteral("Código de ativação inválido"));
        if (e.ultimaRespostaFiscal.isEmpty())
            return Padrao(numeroSessao, 19, 3, QStringLiteral("Não existe sessão fiscal"));
        return e.ultimaRespostaFiscal;
    }));
}
