invalid_text = ÿþ
