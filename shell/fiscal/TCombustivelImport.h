#pragma once
#include <string>
#include <string_view>

#include "shell/fiscal/TRegistroImport.h"

namespace ks {

// Rows of the fuel movement that an import creates, each written as it stands (TDescricaoImport::inserirLinha); a
// reading carries its tank movement's IDMOVCOMBUST, so it may be written in a later batch. Owned by the list they are
// in; not thread-safe.

// LCTOFISSPED1310MOVCOMBUST: the movement of one tank on one closing date.
class TLctoFisSped1310MovCombust : public TRegistroImport {
public:
    const TDescricaoImport& Descricao() const override;
    Nullable<int64_t> IdMovCombust;
    Nullable<int64_t> CodigoEmpresa;
    Nullable<int64_t> CodigoEstab;
    Nullable<TDateTime> DataLctoFis;
    Nullable<int64_t> CodigoProduto;
    std::string NumTanque;
    Nullable<Decimal> EstqAbert, VolEntr, VolDisp, VolSaida, EstqEscr, VlAjPerda, VlAjGanho, FechFisico;
    Nullable<int64_t> CapArmaz;
};

// LCTOFISSPED1320VOLVENDA: one reading of a nozzle drawing from a tank, numbered by SEQ per nozzle.
class TLctoFisSped1320VolVenda : public TRegistroImport {
public:
    const TDescricaoImport& Descricao() const override;
    Nullable<int64_t> IdMovCombust;
    Nullable<int64_t> NumBico;
    Nullable<int64_t> Seq;
    Nullable<int64_t> NrInterv;
    std::string MotInterv;
    std::string NomInterv;
    std::string CnpjInterv;
    std::string CpfInterv;
    Nullable<Decimal> ValFecha, ValAbert, VolAferi, VolVendas;
};

// The pumps of a fuel retailer's establishment and their seals and nozzles, for a TLinhaImport (TLinhaImport.h):
// "SPEDFIS1350BOMBA", "SPEDFIS1360LACREBOMBA" and "SPEDFIS1370BICOBOMBA", their columns in table order (a seal and a
// nozzle carry their pump's SEQ as SEQBOMBA). Raises Exception for another table.
const TDescricaoImport& DescricaoBomba(std::string_view tabela);

} // namespace ks
