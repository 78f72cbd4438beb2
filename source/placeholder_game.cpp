// placeholder until the first game class lands
