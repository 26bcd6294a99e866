#pragma once
// Llevar trabajo bloqueante (almacén, hash de claves) de una corrutina del hilo de red a la piscina
// de trabajo, y volver con el resultado al hilo de red. La corrutina no ocupa ningún hilo mientras
// espera.

#include <boost/asio/async_result.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <exception>
#include <type_traits>
#include <utility>

namespace tolvena::servicio {

// REQUIERE: `f` no lanza (los manejadores convierten sus errores en respuestas).
template <class F, class R = std::invoke_result_t<F&>>
boost::asio::awaitable<R> enPiscina(boost::asio::thread_pool& piscina, F f) {
  auto red = co_await boost::asio::this_coro::executor;
  co_return co_await boost::asio::async_initiate<const boost::asio::use_awaitable_t<>, void(R)>(
      [&piscina, red](auto manejador, F trabajo) mutable {
        boost::asio::post(piscina, [red, manejador = std::move(manejador), trabajo = std::move(trabajo)]() mutable {
          R resultado = trabajo();
          boost::asio::post(red, [manejador = std::move(manejador), resultado = std::move(resultado)]() mutable {
            std::move(manejador)(std::move(resultado));
          });
        });
      },
      boost::asio::use_awaitable, std::move(f));
}

}  // namespace tolvena::servicio
