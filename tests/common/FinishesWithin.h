#ifndef TESTS_FINISHES_WITHIN_H
#define TESTS_FINISHES_WITHIN_H

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <thread>

// Runs work on a thread of its own and tells whether it ended in time; a hung thread is
// left behind, so a hang fails the test instead of stopping the run.
inline bool
finishes_within(int seconds, std::function<void()> work)
{
	auto done = std::make_shared<std::promise<void>>();
	std::future<void> ended = done->get_future();
	std::thread([done, work] {
		work();
		done->set_value();
	}).detach();
	return ended.wait_for(std::chrono::seconds(seconds)) == std::future_status::ready;
}

#endif // TESTS_FINISHES_WITHIN_H
