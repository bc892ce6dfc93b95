/*
 * Maps TNfceOperadorVO to NFCE_OPERADOR: the key, login and password, an authorization level, a
 * run of short-named string columns, and one SemExibicao call in the chain.
 */
#include "persistence/vo/TNfceOperadorVO.h"

const Mapeamento& TNfceOperadorVO::Mapa() {
    using V = TNfceOperadorVO;
    // Built once on the first call and shared. SemExibicao is chained right after the SENHA column
    // and before NIVEL_AUTORIZACAO. Its place in the chain is part of the mapping, so reordering
    // or inserting Coluna calls around it changes which entry it follows. Column names are the
    // member names in upper case, so MFF8 and MF8 are two separate columns.
    static const Mapeamento mapa = MapaDe<V>("TNfceOperadorVO", "NFCE_OPERADOR")
                                       .Id(PROP(Id))
                                       .Coluna(PROP(Login), "LOGIN")
                                       .Coluna(PROP(Senha), "SENHA")
                                       .SemExibicao()
                                       .Coluna(PROP(NivelAutorizacao), "NIVEL_AUTORIZACAO")
                                       .Coluna(PROP(F8), "F8")
                                       .Coluna(PROP(Mff8), "MFF8")
                                       .Coluna(PROP(F9), "F9")
                                       .Coluna(PROP(F10), "F10")
                                       .Coluna(PROP(Mf1), "MF1")
                                       .Coluna(PROP(Mf2), "MF2")
                                       .Coluna(PROP(Mf3), "MF3")
                                       .Coluna(PROP(Mf4), "MF4")
                                       .Coluna(PROP(Mf5), "MF5")
                                       .Coluna(PROP(Mf6), "MF6")
                                       .Coluna(PROP(Mf7), "MF7")
                                       .Coluna(PROP(Mf8), "MF8")
                                       .Coluna(PROP(Mf9), "MF9")
                                       .Coluna(PROP(Mf10), "MF10")
                                       .Coluna(PROP(Mf11), "MF11")
                                       .Coluna(PROP(Libera), "LIBERA");
    return mapa;
}
