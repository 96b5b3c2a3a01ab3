#include "spedbase/nUtilCFGImpSPEDFis.h"

#include "shell/core/Text.h"
#include "shell/db/TnSQLConnection.h"

namespace kdox {

void TnUtilCFGImpSPEDFis::LimparChave() {
    existe_ = existeOutros_ = detalharProduto_ = validarC113_ = false;
    pessoaSped_ = grupoProduto_ = produtoC100_ = produtoC500_ = -1;
    tabelaImportacao_ = 0;
    icmsDesonerado_ = indPgtoNatureza_ = extAvista_ = extAprazo_ = extOutras_ = 0;
    impCFOP5929_ = c130GravaISS_ = false;
    c130CodIRRF_ = c130VarIRRF_ = 0;
    classes_.clear();
}

void TnUtilCFGImpSPEDFis::SetChave(int64_t empresa, int64_t estab) {
    LimparChave();
    auto cur = conn_.Abrir("SELECT C.CODIGOCFGIMPSPEDFIS, C.PESSOASPED, C.DETALHARPRODUTO, C.CODIGOGRUPOPRODUTO, "
                           "C.VALIDARPARTICSPEDC113, C.TABELAIMPORTACAO, C.CODIGOPRODUTOC100, C.ICMSDESONERADO, "
                           "C.INDPGTONATUREZA, C.EXTNATUREZAAVISTA, C.EXTNATUREZAAPRAZO, C.EXTNATUREZAOUTRAS, "
                           "C.IMPCFOP_5929_6929, C.CODIGOPRODUTOC500, C.C130GRAVAISSRETIDO, C.C130CODIMPOSTOIRRF, "
                           "C.C130VARIMPOSTOIRRF "
                           "FROM CFGESTABFIS E JOIN CFGIMPSPEDFIS C ON C.CODIGOCFGIMPSPEDFIS = E.CODIGOCFGIMPSPEDFIS "
                           "WHERE E.CODIGOEMPRESA = :pEMPRESA AND E.CODIGOESTAB = :pESTAB",
                           {empresa, estab});
    if (!cur->Proximo())
        return;
    existe_ = true;
    const int64_t codigo = cur->Valor(0).AsInteger();
    const ks::Variant pessoa = cur->Valor(1), detalhar = cur->Valor(2), grupo = cur->Valor(3);
    existeOutros_ = !pessoa.IsNull() || !detalhar.IsNull() || !grupo.IsNull();
    pessoaSped_ = pessoa.IsNull() ? -1 : pessoa.AsInteger();
    detalharProduto_ = !detalhar.IsNull() && detalhar.AsString() == "1";
    grupoProduto_ = grupo.IsNull() ? -1 : grupo.AsInteger();
    validarC113_ = !cur->Valor(4).IsNull() && cur->Valor(4).AsString() == "1";
    tabelaImportacao_ = cur->Valor(5).IsNull() ? 0 : cur->Valor(5).AsInteger();
    auto inteiro = [&](int i, int64_t padrao) { return cur->Valor(i).IsNull() ? padrao : cur->Valor(i).AsInteger(); };
    produtoC100_ = inteiro(6, -1);
    icmsDesonerado_ = static_cast<int>(inteiro(7, 0));
    indPgtoNatureza_ = static_cast<int>(inteiro(8, 0));
    extAvista_ = static_cast<int>(inteiro(9, 0));
    extAprazo_ = static_cast<int>(inteiro(10, 0));
    extOutras_ = static_cast<int>(inteiro(11, 0));
    impCFOP5929_ = !cur->Valor(12).IsNull() && cur->Valor(12).AsString() == "1";
    produtoC500_ = inteiro(13, -1);
    c130GravaISS_ = !cur->Valor(14).IsNull() && cur->Valor(14).AsString() == "1";
    c130CodIRRF_ = inteiro(15, 0);
    c130VarIRRF_ = inteiro(16, 0);
    cur.reset();
    auto cst =
        conn_.Abrir("SELECT TIPO, CST, CLASSE FROM CFGIMPSPEDFISCST WHERE CODIGOCFGIMPSPEDFIS = :pCODIGO", {codigo});
    while (cst->Proximo())
        if (!cst->Valor(2).IsNull())
            classes_[ks::UpperCase(ks::Trim(cst->Valor(0).AsString())) + "|" + ks::Trim(cst->Valor(1).AsString())] =
                static_cast<int>(cst->Valor(2).AsInteger());
}

int TnUtilCFGImpSPEDFis::Classe(const std::string& tipo, const std::string& cst) const {
    auto it = classes_.find(tipo + "|" + ks::Trim(cst));
    return it == classes_.end() ? -1 : it->second;
}

} // namespace kdox
