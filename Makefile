# The two commands of the README: `make run` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: setup configure build run test bench bench-peers clean

setup:
	bash scripts/setup.sh

configure: setup
	cmake -S . -B $(BUILD) -G Ninja

build: configure
	cmake --build $(BUILD) --parallel $(JOBS)

run: build
	./$(BUILD)/ZELQBrimvale

test: build
	cd $(BUILD) && ctest --output-on-failure --timeout 600 -j $(JOBS)

bench: build
	./$(BUILD)/bench/zelq_bench

# Our sprites, mixer and script calls next to LÖVE 11.4, OpenAL Soft and a bare Lua C function.
bench-peers:
	bash scripts/setup.sh --peers
	cmake -S . -B $(BUILD) -G Ninja -DZELQ_BENCH_PEERS=ON
	cmake --build $(BUILD) --parallel $(JOBS) --target peer_sprites peer_mix peer_luacall
	bash bench/peers/run.sh $(BUILD)

clean:
	rm -rf $(BUILD)
