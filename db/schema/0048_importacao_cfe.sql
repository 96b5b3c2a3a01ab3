-- CF-e SAT import: the coupon's payment means, financial surcharge and observations on the exit entry; the
-- cancellations applied to coupon entries; the SAT equipment's check digit.
ALTER TABLE LCTOFISSAI ADD COLUMN MEIOPAGAMENTO SMALLINT;

ALTER TABLE EQUIPAMENTOSAT ADD COLUMN DIGITOSAT VARCHAR(2);

-- The cancellation document applied to a coupon entry: its number (first and last).
CREATE TABLE LCTOFISSAICFECANC (
    CODIGOEMPRESA INTEGER NOT NULL,
    CODIGOESTAB INTEGER,
    CHAVELCTOFISSAI BIGINT NOT NULL,
    DATALCTOFIS DATE,
    NUMERONF BIGINT,
    NUMERONFFINAL BIGINT,
    PRIMARY KEY (CODIGOEMPRESA, CHAVELCTOFISSAI)
);

-- The part of the NF-e import configuration that the CF-e import reads beside the NF-e import's own switches: the
-- default recipient, the group of new products, and the CFOP extension of payment means reported as "other".
ALTER TABLE CFGIMPNFE ADD COLUMN PESSOADEST INTEGER;
ALTER TABLE CFGIMPNFE ADD COLUMN CODIGOGRUPOPRODUTO INTEGER;
ALTER TABLE CFGIMPNFE ADD COLUMN EXTNATUREZAAOUTRAS SMALLINT;

-- The ICMS treatment of an exit item by its tax situation: TIPO '1' a CSOSN, '2' a CST, '3' a CST of the ranges
-- 100-290 and 600-790; TRATAMENTO 0 exempt, 1 other, 2 all exempt, 3 all other (no base).
CREATE TABLE CFGIMPNFECSTICMSSAI (
    CODIGOEMPRESA INTEGER NOT NULL,
    CODIGOESTAB INTEGER NOT NULL,
    TIPO VARCHAR(1) NOT NULL,
    CST VARCHAR(4) NOT NULL,
    TRATAMENTO SMALLINT,
    PRIMARY KEY (CODIGOEMPRESA, CODIGOESTAB, TIPO, CST)
);
