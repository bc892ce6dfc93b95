/*
 * Each verb fills a RequisicaoHttp, and Executa runs it through a new TransferenciaHttp built from
 * the client's options. No state is kept between calls.
 */
#include "platform/rede/ClienteHttp.h"

#include "platform/rede/TransferenciaHttp.h"

namespace Rede {

RespostaHttp ClienteHttp::Executa(const RequisicaoHttp& requisicao) const {
    TransferenciaHttp transferencia(requisicao, m_opcoes);
    return transferencia.Executa();
}

RespostaHttp ClienteHttp::Get(const QString& url, const Cabecalhos& cabecalhos) const {
    // GET and DELETE send no body and no content type.
    return Executa({"GET", url, cabecalhos, {}, {}});
}

RespostaHttp ClienteHttp::Post(const QString& url, const QByteArray& corpo, const QByteArray& tipoConteudo,
                               const Cabecalhos& cabecalhos) const {
    return Executa({"POST", url, cabecalhos, corpo, tipoConteudo});
}

RespostaHttp ClienteHttp::Put(const QString& url, const QByteArray& corpo, const QByteArray& tipoConteudo,
                              const Cabecalhos& cabecalhos) const {
    return Executa({"PUT", url, cabecalhos, corpo, tipoConteudo});
}

RespostaHttp ClienteHttp::Exclui(const QString& url, const Cabecalhos& cabecalhos) const {
    return Executa({"DELETE", url, cabecalhos, {}, {}});
}

} // namespace Rede
