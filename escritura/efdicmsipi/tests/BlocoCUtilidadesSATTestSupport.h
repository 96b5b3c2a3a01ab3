#pragma once
// The set-up of the block C tests of utility documents (C500-C597) and SAT coupons (C800-C897): the company with two
// participants and three products, builders of the rows those registers read (utility detail, item detail, SAT
// equipment, observations with adjustment values, operation adjustments) and a runner that builds block C as the
// EFD process does and returns the lines the writer writes.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisV1bC.h"
#include "escritura/efdicmsipi/tests/BlocoEFDTestSupport.h"
#include "escritura/efdicmsipi/tests/EFDFixture.h"

namespace kdox::teste {

// The utility detail of one fiscal entry (LCTOFIS{ENT|SAI}SPEDC500).
struct TDetalheC500 {
    std::string consumo = "1";
    std::optional<int> tipoLigacao = 1;
    std::string grupoTensao = "03";
    std::string chaveRef = "";
    std::string modeloRef = "";
    std::string autenticacao = "";
    std::string serieRef = "";
    std::string numeroRef = "";
    std::optional<ks::TDateTime> mesRef{};
    double energiaInjetada = 0;
    double outrasDeducoes = 0;
    std::optional<int> finalidade{};
    double terceiros = 0;
    double fornecimento = 0;
    double servicoNaoTributado = 0;
};

// An observation of a document (LCTOFIS{ENT|SAI}COMPL) with the values of its adjustment.
struct TObservacaoEFD {
    bool saida = false;
    int64_t chave = 1;
    int seq = 1;
    ks::TDateTime data = Data(1, 3, 2024);
    std::string codigo = "OB1";
    std::optional<std::string> complemento = "TEXTO";
    std::optional<int> operacao{};
    std::optional<int> produto{};
    double base = 0;
    double aliquota = 0;
    double valor = 0;
    double outros = 0;
    std::string codigoAjuste = "";
    std::string descricao = "";
};

class BlocoCUtilidadesSAT : public BlocoEFDTeste {
protected:
    void Registrar(ks::TClassRegistry& r) override { RegistrarkDoxDPGerarSPEDFisV1bC(r); }

    void PrepararDados(TFixtureEFD& f) override {
        f.Esquema().Empresa();
        f.Pessoa({.codigo = 100, .nome = "DISTRIBUIDORA DE ENERGIA", .cnpj = "44.555.666/0001-81"});
        f.Pessoa({.codigo = 200, .nome = "CLIENTE TESTE LTDA", .cnpj = "99.888.777/0001-00"});
        f.Produto({.codigo = 10, .referencia = "KWH", .descricao = "ENERGIA", .unidade = "KWH"});
        f.Produto({.codigo = 20, .referencia = "P20", .descricao = "PORCA", .unidade = "UN"});
        f.Produto({.codigo = 30, .referencia = "", .descricao = "SEM REFERENCIA", .unidade = "UN"});
        for (int cfop : {1252, 5102, 5253, 5405})
            f.Cfop(cfop, "CFOP " + std::to_string(cfop));
    }

    // A utility document: the fiscal entry with its items, and its utility detail.
    void Utilidade(const TLancamentoEFD& l, const TDetalheC500& d = {}) {
        F().Lancamento(l);
        const std::string lado = l.saida ? "SAI" : "ENT";
        F().Linha("LCTOFIS" + lado + "SPEDC500", {{"CODIGOEMPRESA", l.empresa},
                                                  {"CODIGOESTAB", l.estab},
                                                  {"CHAVELCTOFIS" + lado, l.chave},
                                                  {"CODIGOCONSUMO", d.consumo},
                                                  {"TIPOLIGACAO", OuNulo(d.tipoLigacao)},
                                                  {"CODIGOGRUPTENSAO", d.grupoTensao},
                                                  {"CHAVENFREF", d.chaveRef},
                                                  {"CODMODDOCREF", d.modeloRef},
                                                  {"CODAUTENTICACAO", d.autenticacao},
                                                  {"SERIEDOCREF", d.serieRef},
                                                  {"NUMDOCREF", d.numeroRef},
                                                  {"MESDOCREF", OuNulo(d.mesRef)},
                                                  {"ENERGIAINJETADA", Num(d.energiaInjetada)},
                                                  {"OUTRASDEDUCOES", Num(d.outrasDeducoes)},
                                                  {"FINALIDADEEMISSAO", OuNulo(d.finalidade)},
                                                  {"VALORTERCEIRO", Num(d.terceiros)},
                                                  {"VALORFORNECIMENTO", Num(d.fornecimento)},
                                                  {"VALORSERVNAOTRIB", Num(d.servicoNaoTributado)}});
    }

    // The item detail (C510) of item `seq` of outgoing entry `chave`.
    void DetalheItemC510(int64_t chave, int seq, std::optional<int> pessoa, const std::string& classe, int receita) {
        F().Linha("LCTOFISSAIPRODUTOSPEDC510", {{"CODIGOEMPRESA", 1},
                                                {"CODIGOESTAB", 1},
                                                {"CHAVELCTOFISSAI", chave},
                                                {"SEQ", seq},
                                                {"CODIGOPESSOA", OuNulo(pessoa)},
                                                {"CODIGOCLASS", classe},
                                                {"INDRECEITA", receita}});
    }

    void Observacao(const TObservacaoEFD& o) {
        const std::string lado = o.saida ? "SAI" : "ENT";
        F().Linha("LCTOFIS" + lado + "COMPL", {{"CODIGOEMPRESA", 1},
                                               {"CODIGOESTAB", 1},
                                               {"CHAVELCTOFIS" + lado, o.chave},
                                               {"SEQ", o.seq},
                                               {"DATALCTOFIS", o.data},
                                               {"CODIGOOBS", o.codigo},
                                               {"COMPLOBS", OuNulo(o.complemento)},
                                               {"CODIGOOPERACAOFIS", OuNulo(o.operacao)},
                                               {"CODIGOPRODUTO", OuNulo(o.produto)},
                                               {"BASECALCULOCOMPL", Num(o.base)},
                                               {"ALIQCOMPL", Num(o.aliquota)},
                                               {"VALORCOMPL", Num(o.valor)},
                                               {"VALOROUTROS", Num(o.outros)},
                                               {"CODIGOAJUSTE", o.codigoAjuste},
                                               {"DESCRICAOCOMPL", o.descricao}});
    }

    // The adjustment code of an operation for the states `estados`, of kind `tipo`, valid through 2030.
    void AjusteOperacao(int operacao, int tipo, const std::string& codigo, const std::string& estados = "SP",
                        ks::TDateTime inicio = Data(1, 1, 2015)) {
        F().Linha("OPERACAOFISAJUSTE", {{"CODIGOOPERACAOFIS", operacao},
                                        {"SIGLAESTADO", estados},
                                        {"TIPOAJUSTE", tipo},
                                        {"DATAINICIAL", inicio},
                                        {"DATAFINAL", Data(31, 12, 2030)},
                                        {"CODIGOAJUSTE", codigo}});
    }

    // The establishment reports the utility-document detail (C591, C595, C597).
    void DetalheUtilidades(bool sim = true) {
        F().Linha("CFGSPEDFIS", {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"GERARC591", sim ? 1 : 0}});
    }

    // The establishment uses the structured adjustment codes from 2015.
    void EstruturaCodigoAjuste() {
        F().Linha(
            "CFGCODAJUSTEICMS",
            {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"DATAINICIAL", Data(1, 1, 2015)}, {"UTILIZAESTRUTURA", 1}});
    }

    // Block C for the month starting on `inicio`, run as the EFD process runs it, C990 included.
    std::shared_ptr<TkDoxDPGerarSPEDFisV1bC> RodarC(ks::TDateTime inicio, const std::string& perfil = "A",
                                                    bool pisCofins = true, bool somenteAberEncer = false) {
        S().DMs().DestruirDM("TkDoxDPGerarSPEDFisV1bC");
        auto c = std::dynamic_pointer_cast<TkDoxDPGerarSPEDFisV1bC>(S().DMs().CriarDM("TkDoxDPGerarSPEDFisV1bC"));
        auto& p = c->PowerParam();
        p.Param("pCodigoEmpresa").SetValue("1");
        p.Param("pCodigoEstab").SetValue("1");
        p.Param("pDataInicial").SetAsDate(inicio);
        p.Param("pDataFinal").SetAsDate(inicio.EndOfMonth());
        c->SetPerfil(perfil);
        c->SetGeraPISCOFINS(pisCofins);
        c->SetSomenteAberEncer(somenteAberEncer);
        c->Executar();
        c->PopularCdsC990();
        return c;
    }

    std::vector<std::string> Linhas(TkDoxDPGerarSPEDFisV1bC& c) {
        return LinhasDoModulo(S(), c, c.GetDataInicial(), c.GetDataFinal());
    }

    // The lines of the registers whose code starts with one of `prefixos` ("C5", "C8"), in file order.
    static std::vector<std::string> Filtrar(const std::vector<std::string>& linhas,
                                            std::initializer_list<const char*> prefixos) {
        std::vector<std::string> r;
        for (const auto& l : linhas)
            for (const char* p : prefixos)
                if (l.compare(1, std::string(p).size(), p) == 0) {
                    r.push_back(l);
                    break;
                }
        return r;
    }

    // The value of field QTD_LIN of C990, or -1.
    static int QtdLinC990(const std::vector<std::string>& linhas) {
        for (const auto& l : LinhasDe(linhas, "C990"))
            return std::stoi(l.substr(6, l.size() - 7));
        return -1;
    }
    // The lines of block C between C001 and C990, both included.
    static int LinhasBlocoC(const std::vector<std::string>& linhas) {
        int n = 0;
        for (const auto& l : linhas)
            if (l.compare(0, 2, "|C") == 0)
                ++n;
        return n;
    }
};

} // namespace kdox::teste
