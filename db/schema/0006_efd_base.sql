-- What every EFD ICMS/IPI block module reads at the start of its run beyond the master data: the product benefit
-- configuration of the Pernambuco incentive program and the choice of structured ICMS adjustment codes.
-- Portable DDL: valid as written on SQLite and PostgreSQL.

-- Benefit configuration of products by period: TIPOINCENTIVO the incentive kind (4 the one whose sub-apuração
-- 2 restricts the block queries), SUBAPURACAOBENEFICIO the sub-apuração of the benefit (0, 1, 2...),
-- TIPOMOVIMENTO the movement it applies to, PERCENTUAL the benefit rate. CODIGOPRODUTO null: every product.
CREATE TABLE CFGPRODUTOPRODEPESEFII (
    CODIGOEMPRESA INTEGER NOT NULL,
    CODIGOESTAB INTEGER NOT NULL,
    CODIGOPRODUTO INTEGER,
    PERIODO DATE NOT NULL,
    TIPOINCENTIVO SMALLINT NOT NULL,
    SUBAPURACAOBENEFICIO SMALLINT,
    TIPOMOVIMENTO SMALLINT,
    PERCENTUAL NUMERIC(7,2)
);

CREATE INDEX CFGPRODUTOPRODEPESEFII_ESTAB ON CFGPRODUTOPRODEPESEFII (CODIGOEMPRESA, CODIGOESTAB, PERIODO);

-- Structured (automatic) ICMS adjustment codes: from DATAINICIAL on, UTILIZAESTRUTURA 1 means the establishment's
-- adjustments come from the structured code tables; the newest row not after the date in question decides.
CREATE TABLE CFGCODAJUSTEICMS (
    CODIGOEMPRESA INTEGER NOT NULL,
    CODIGOESTAB INTEGER NOT NULL,
    DATAINICIAL DATE NOT NULL,
    UTILIZAESTRUTURA SMALLINT,
    PRIMARY KEY (CODIGOEMPRESA, CODIGOESTAB, DATAINICIAL)
);
