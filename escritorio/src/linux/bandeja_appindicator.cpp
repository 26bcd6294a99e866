// Bandeja sobre libayatana-appindicator3. El indicador toma sus imágenes de una carpeta de iconos:
// al crear el primero se decodifican las cuatro imágenes incorporadas (una que no se decodifique
// es una falla de arranque) y se escriben en una carpeta temporal propia del proceso, que se borra
// al terminar. El título del indicador lleva el texto de estado.

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <glib/gstdio.h>
#include <libayatana-appindicator/app-indicator.h>

#include <map>

#include "plataforma_linux.hpp"

namespace tolvena::escritorio::gtk {

namespace {

// Keeps tray indicators in a map by id and switches their image by icon name. The first crear
// checks the images and writes them to disk; later changes only pass a name that the indicator
// looks up in that folder. The destructor releases the indicators and then removes the files. This
// list drives the checking, writing and removal, so an image left out of it would have no file to
// show.
constexpr ImagenBandeja kImagenes[] = {ImagenBandeja::sincronizado, ImagenBandeja::sincronizando,
                                       ImagenBandeja::sinConexion, ImagenBandeja::error};

// Serves both as the icon name given to the indicator and, with ".png" added, as the file name;
// the two must match for the icon to be found.
std::string nombreIcono(ImagenBandeja imagen) { return "tolvena-" + std::string(nombreImagen(imagen)); }

Estado comprobarPng(ImagenBandeja imagen) {
  const auto png = pngDeImagen(imagen);
  GError* error = nullptr;
  GdkPixbufLoader* cargador = gdk_pixbuf_loader_new_with_type("png", &error);
  // The chain stops at the first failure, so error is set at most once. The loader has to be
  // closed before the image counts as completely decoded.
  bool ok = cargador && gdk_pixbuf_loader_write(cargador, png.data(), png.size(), &error) &&
            gdk_pixbuf_loader_close(cargador, &error);
  // The message is copied because the GError is freed before the text is used.
  std::string motivo = error ? error->message : "";
  if (ok) {
    // The pixbuf belongs to the loader, so it is inspected before the loader is released and is
    // not released separately.
    GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(cargador);
    ok = pixbuf && gdk_pixbuf_get_width(pixbuf) == 64 && gdk_pixbuf_get_height(pixbuf) == 64 &&
         gdk_pixbuf_get_has_alpha(pixbuf);
    if (!ok) motivo = "no es de 64 × 64 con transparencia";
  }
  if (error) g_error_free(error);
  if (cargador) g_object_unref(cargador);
  if (!ok) return falla("la imagen " + std::string(nombreImagen(imagen)) + " no se pudo decodificar: " + motivo);
  return exito();
}

class BandejaAppIndicator final : public Bandeja {
 public:
  ~BandejaAppIndicator() override {
    for (auto& [id, indicador] : indicadores_) g_object_unref(indicador);
    // An empty carpeta_ means no folder was ever created. The files go first because g_rmdir only
    // removes an empty folder.
    if (!carpeta_.empty()) {
      for (auto imagen : kImagenes) g_remove((carpeta_ + "/" + nombreIcono(imagen) + ".png").c_str());
      g_rmdir(carpeta_.c_str());
    }
  }

  Estado crear(const std::string& id, ImagenBandeja imagen, const std::string& titulo) override {
    // Refusing a repeated id keeps the assignment below from overwriting a stored pointer, which
    // would lose the reference to the earlier indicator.
    if (indicadores_.count(id)) return falla("el icono " + id + " ya existe");
    if (auto r = prepararIconos(); !r) return r;
    AppIndicator* indicador = app_indicator_new_with_path(id.c_str(), nombreIcono(imagen).c_str(),
                                                          APP_INDICATOR_CATEGORY_APPLICATION_STATUS, carpeta_.c_str());
    if (!indicador) return falla("no se pudo crear el indicador " + id);
    app_indicator_set_title(indicador, titulo.c_str());
    // A new indicator starts out passive, which means hidden, until it is made active.
    app_indicator_set_status(indicador, APP_INDICATOR_STATUS_ACTIVE);
    // From here the map holds the reference that the destructor releases.
    indicadores_[id] = indicador;
    return exito();
  }

  bool existe(const std::string& id) const override { return indicadores_.count(id) != 0; }

  Estado ponerImagen(const std::string& id, ImagenBandeja imagen) override {
    auto it = indicadores_.find(id);
    if (it == indicadores_.end()) return falla(std::string(kBandejaNoExiste));
    // The last argument is the icon's accessible description. The temporary strings live until the
    // call returns.
    app_indicator_set_icon_full(it->second, nombreIcono(imagen).c_str(), std::string(nombreImagen(imagen)).c_str());
    return exito();
  }

  Estado ponerTitulo(const std::string& id, const std::string& titulo) override {
    auto it = indicadores_.find(id);
    if (it == indicadores_.end()) return falla(std::string(kBandejaNoExiste));
    app_indicator_set_title(it->second, titulo.c_str());
    return exito();
  }

 private:
  Estado prepararIconos() {
    // A folder already set means an earlier crear did this work, so further indicators share the
    // same icons.
    if (!carpeta_.empty()) return exito();
    // All images are checked before the folder is created, so a bad one leaves nothing on disk.
    for (auto imagen : kImagenes) {
      if (auto r = comprobarPng(imagen); !r) return r;
    }
    GError* error = nullptr;
    // GLib replaces the XXXXXX with a unique suffix and returns an allocated string, freed below
    // once copied.
    gchar* carpeta = g_dir_make_tmp("tolvena-iconos-XXXXXX", &error);
    if (!carpeta) {
      std::string d = error->message;
      g_error_free(error);
      return falla("no se pudo crear la carpeta de iconos: " + d);
    }
    // Stored before the files are written so that the destructor can clean up even if one of the
    // writes fails.
    carpeta_ = carpeta;
    g_free(carpeta);
    for (auto imagen : kImagenes) {
      const auto png = pngDeImagen(imagen);
      const std::string ruta = carpeta_ + "/" + nombreIcono(imagen) + ".png";
      // The explicit length is needed because PNG data contains zero bytes, where a text length
      // would stop short.
      if (!g_file_set_contents(ruta.c_str(), reinterpret_cast<const gchar*>(png.data()),
                               static_cast<gssize>(png.size()), &error)) {
        std::string d = error->message;
        g_error_free(error);
        return falla("no se pudo escribir la imagen de la bandeja: " + d);
      }
    }
    return exito();
  }

  std::string carpeta_;
  std::map<std::string, AppIndicator*> indicadores_;
};

}  // namespace

std::unique_ptr<Bandeja> crearBandeja() { return std::make_unique<BandejaAppIndicator>(); }

}  // namespace tolvena::escritorio::gtk
