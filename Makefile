# The two commands of the README, `make run` and `make test`, and the sanitized test run.
BUILD ?= build
JOBS ?= $(shell nproc)

# The sanitizer build: every test again under AddressSanitizer, LeakSanitizer and UBSan.
SANITIZED_BUILD ?= build-asan
# A sanitized compile or link takes up to about 2 GiB: one job for each 2.5 GiB of memory, at most
# one a core, so the build fits the machine whatever its size (nine on 24 GiB).
SANITIZED_JOBS ?= $(shell n=$$(nproc); m=$$(awk '/^MemTotal:/ {print int($$2 / 2621440)}' /proc/meminfo); \
	[ "$$m" -ge 1 ] || m=1; echo $$((n < m ? n : m)))
# Leaks the system's libraries make at exit are not ours; everything else fails the run.
SANITIZER_ENV = ASAN_OPTIONS=detect_leaks=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

.PHONY: setup configure build run test test-sanitized bench bench-peers clean

setup:
	bash scripts/setup.sh

configure: setup
	cmake -S . -B $(BUILD) -G Ninja

build: configure
	cmake --build $(BUILD) --parallel $(JOBS)

run: build
	./$(BUILD)/ZELQBrimvale

# The script kit's own AddressSanitizer entry (label asan) is left to test-sanitized, which runs the
# script kit's tests under the same sanitizers with everything else.
test: build
	cd $(BUILD) && ctest --output-on-failure --timeout 600 -j $(JOBS) --label-exclude asan

test-sanitized: setup
	cmake -S . -B $(SANITIZED_BUILD) -G Ninja -DZELQ_ASAN=ON -DZELQ_BUILD_BENCH=OFF
	cmake --build $(SANITIZED_BUILD) --parallel $(SANITIZED_JOBS)
	cd $(SANITIZED_BUILD) && $(SANITIZER_ENV) ctest --output-on-failure --timeout 3600 -j $(JOBS)

bench: build
	./$(BUILD)/bench/zelq_bench

# Our sprites, mixer and script calls next to LÖVE 11.4, OpenAL Soft and a bare Lua C function.
bench-peers:
	bash scripts/setup.sh --peers
	cmake -S . -B $(BUILD) -G Ninja -DZELQ_BENCH_PEERS=ON
	cmake --build $(BUILD) --parallel $(JOBS) --target peer_sprites peer_mix peer_luacall
	bash bench/peers/run.sh $(BUILD)

clean:
	rm -rf $(BUILD) $(SANITIZED_BUILD)
