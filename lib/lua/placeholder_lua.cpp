// placeholder until the binding's first class lands
