latin1_caf = café
