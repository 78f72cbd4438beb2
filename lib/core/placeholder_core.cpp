// placeholder until the layer's first class lands
