b_only = Only
