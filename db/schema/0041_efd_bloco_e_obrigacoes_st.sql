-- The ST obligations (E250) of PR, RN and SP and the adjustment codes of SC's other operations.

-- The state that issued a GNRE: RN lists as its own obligations the GNRE issued by another state in its favour.
ALTER TABLE GNRESTADUAL ADD COLUMN SIGLAESTADO VARCHAR(2);
