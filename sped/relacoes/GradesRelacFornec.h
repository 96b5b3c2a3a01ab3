#pragma once
#include <memory>

#include "shell/dataset/TnClientDataSet.h"

namespace kdox {

// The grid datasets of the supplier relation process, built from their field tables: the product relations
// ("cdsRelacProdutoFornec"), the municipal service relations ("cdsRelacServicos") and the NBS service relations
// ("cdsRelacServicosNBS"). Each holds the relation's values, their descriptions, the change mark TIPOALTERACAO and a
// copy of every stored value in a field named after it with the suffix BANCO. Created open and empty; owned by the
// caller.
std::unique_ptr<ks::TnClientDataSet> CriarGradeRelacProdutoFornec();
std::unique_ptr<ks::TnClientDataSet> CriarGradeRelacServicos();
std::unique_ptr<ks::TnClientDataSet> CriarGradeRelacServicosNBS();

// The value pairs compared to tell a product row changed from its stored copy.
extern const char* const kParesProdutoBanco[10][2];

// Recomputes STATUS and TIPOALTERACAO of the current product row (which must be in edit or insert state) from its
// values and their stored copies: STATUS 1 when a pair differs, else 0; TIPOALTERACAO 2 when a pair differs, else 2
// when STATUS is 2, else 0. A row marked 3 keeps its mark; one marked 4 keeps it until a value differs.
void AtualizarMarcasProduto(ks::TnClientDataSet& grade);
// Recomputes TIPOALTERACAO of the current service or NBS row: 2 when a value differs from its stored copy, else 0;
// marks 3 and 4 as for the product rows.
void AtualizarMarcasServico(ks::TnClientDataSet& grade);

// Whether a field differs from its ...BANCO copy, compared as text (two empty values are equal).
bool DifereDoBanco(ks::TnClientDataSet& grade, const char* campo);

} // namespace kdox
