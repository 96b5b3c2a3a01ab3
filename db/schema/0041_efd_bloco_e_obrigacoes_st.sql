-- The ST obligations (E250) of PR, RN and SP and the adjustment codes of SC's other operations under the DIFAL.

-- The state that issued a GNRE: RN lists as its own obligations the GNRE issued by another state in its favour.
ALTER TABLE GNRESTADUAL ADD COLUMN SIGLAESTADO VARCHAR(2);

-- The adjustment code (the six or more characters after the state's letters) under which an other ICMS operation of
-- a state is reported in E111 when the ICMS and the DIFAL share one tax code; an operation without a row keeps the
-- code of its adjustment. The office may correct a code here without a new release.
CREATE TABLE AJUSTEE111DIFALESTADO (
    SIGLAESTADO VARCHAR(2) NOT NULL,
    CODIGOOPERACAOFIS INTEGER NOT NULL,
    CODIGOAJUSTE VARCHAR(10) NOT NULL,
    PRIMARY KEY (SIGLAESTADO, CODIGOOPERACAOFIS)
);
INSERT INTO AJUSTEE111DIFALESTADO (SIGLAESTADO, CODIGOOPERACAOFIS, CODIGOAJUSTE) VALUES ('SC', 15241, '70000999');
