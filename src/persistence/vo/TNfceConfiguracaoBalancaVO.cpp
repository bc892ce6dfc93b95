/*
 * Describes how TNfceConfiguracaoBalancaVO is stored in NFCE_CONFIGURACAO_BALANCA: Id is the key,
 * and the serial settings, port, timeout and type are same-named columns. ID_NFCE_CONFIGURACAO is
 * a plain column rather than a declared relation.
 */
#include "persistence/vo/TNfceConfiguracaoBalancaVO.h"

// One shared map serves the whole program; GetMapa forwards here.
const Mapeamento& TNfceConfiguracaoBalancaVO::Mapa() {
    using V = TNfceConfiguracaoBalancaVO;
    // Built once on the first call; later calls only return it.
    static const Mapeamento mapa = MapaDe<V>("TNfceConfiguracaoBalancaVO", "NFCE_CONFIGURACAO_BALANCA")
                                       .Id(PROP(Id))
                                       .Coluna(PROP(IdNfceConfiguracao), "ID_NFCE_CONFIGURACAO")
                                       .Coluna(PROP(Modelo), "MODELO")
                                       .Coluna(PROP(Identificador), "IDENTIFICADOR")
                                       .Coluna(PROP(HandShake), "HAND_SHAKE")
                                       .Coluna(PROP(Parity), "PARITY")
                                       .Coluna(PROP(StopBits), "STOP_BITS")
                                       .Coluna(PROP(DataBits), "DATA_BITS")
                                       .Coluna(PROP(BaudRate), "BAUD_RATE")
                                       .Coluna(PROP(Porta), "PORTA")
                                       .Coluna(PROP(Timeout), "TIMEOUT")
                                       .Coluna(PROP(TipoConfiguracao), "TIPO_CONFIGURACAO");
    return mapa;
}
