#pragma once

#include "persistence/ControllerEntidade.h"
#include "persistence/vo/TDavCabecalhoVO.h"

// Pre-sale documents (DAV). Each header and detail carries in LOGSS the MD5 of
// its own JSON text, taken while LOGSS reads "0".
class TDAVController : public ControllerEntidade<TDAVController, TDavCabecalhoVO> {
public:
    static constexpr const char* Nome = "DAVController.TDAVController";

    // Stores the header, numbered by its key (ten digits), and its details; the
    // header's key (the object gets it too).
    static int Insere(TDavCabecalhoVO& dav);
    static bool Altera(TDavCabecalhoVO& dav);

    // The LOGSS mark of an object: MD5 (lower-case hexadecimal) of its JSON with LOGSS "0".
    template <class T> static void Marca(T& objeto) {
        objeto.HashRegistro = "0";
        objeto.HashRegistro = Md5(objeto.ToJSONString());
    }

    static DescritorController Descritor();

private:
    static QString Md5(const QString& texto);
};
